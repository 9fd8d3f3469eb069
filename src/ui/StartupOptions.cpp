/*
 * Decides from the arguments alone whether the program prints a text and ends or goes on to its
 * window.
 */
#include "StartupOptions.h"

#include <string_view>

namespace {

constexpr std::string_view kUsage =
    "Usage: carvelin [FILE...]\n"
    "Opens the Carvelin window, which converts SAMI (.smi) and SubRip (.srt)\n"
    "subtitle files into UTF-8 SubRip files written beside them. Each FILE enters\n"
    "the list as a dropped file does.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "carvelin-cli does the same from the command line.\n";

}  // namespace

std::optional<std::string> StartupOutput(std::span<const char* const> args) {
  // The first match wins: "--version --help" gives the version line. A FILE does not stop the
  // search, so "a.srt --help" still gives the usage.
  for (const char* arg : args) {
    const std::string_view text = arg;
    if (text == "--") break;
    if (text == "-h" || text == "--help") return std::string(kUsage);
    if (text == "--version") return "carvelin " CARVELIN_VERSION "\n";
  }
  return std::nullopt;
}
