// carvelin-cli's entry on POSIX: the arguments are the system's bytes,
// turned into path text as they are.
#include <cstddef>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "cli/CliMain.h"
#include "platform/PathRules.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // One call converts file after file, and each file frees its buffers just
  // before the next one asks for as much again. By default malloc gives free
  // memory back to the system as soon as 128 KiB of it lie at the top of the
  // heap, so every file would fault the same pages in afresh. Blocks up to
  // 1 MiB (the writer's full block, the buffers of a common subtitle file)
  // come from the heap instead, and up to 4 MiB of it is kept for the next
  // file; larger buffers are still mapped and given back at once.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  mallopt(M_TRIM_THRESHOLD, 4 << 20);
#endif
  const std::span<const char* const> given(argv, static_cast<std::size_t>(argc));
  std::vector<std::u16string> args;
  for (const char* arg : given.subspan(given.empty() ? 0 : 1)) {
    args.push_back(carvelin::PathToText(arg));
  }
  return carvelin::RunCli(args, std::cout, std::cerr, carvelin::SystemFileSystem(),
                          carvelin::StandardErrorTerminal());
}
