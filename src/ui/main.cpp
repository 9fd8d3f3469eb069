/*
 * Answers --help and --version on standard output, or else runs the window application.
 */
#include <cstddef>
#include <cstdio>
#include <span>

#include "ConverterApp.h"
#include "StartupOptions.h"

int main(int argc, char** argv) {
  const std::span<const char* const> given(argv, static_cast<std::size_t>(argc));
  // With no arguments at all there is no program name to skip.
  if (const auto output = StartupOutput(given.subspan(given.empty() ? 0 : 1))) {
    std::fputs(output->c_str(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  }
  CConverterApp app(argc, argv);
  return app.InitInstance();
}
