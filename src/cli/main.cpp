/*
 * Passes the arguments after the program's name to RunCli and returns its status.
 */
#include <cstddef>
#include <iostream>
#include <span>

#include "cli/CliMain.h"

int main(int argc, char** argv) {
  const std::span<const char* const> args(argv, static_cast<std::size_t>(argc));
  return carvelin::RunCli(args.subspan(args.empty() ? 0 : 1), std::cout, std::cerr);
}
