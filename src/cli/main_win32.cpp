// carvelin-cli's entry on Windows: the arguments come as the system's UTF-16
// (wmain), never through the ANSI code page. Output is UTF-8 in binary mode
// to a file or pipe, so it holds the same bytes as on every other platform;
// to a console it goes through WriteConsoleW, which shows every character
// whatever the console's code page.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/CliMain.h"
#include "platform/ConsoleStream_win32.h"
#include "platform/PathRules.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.push_back(carvelin::PathToText(argv[i]));

  carvelin::ConsoleStream out(STD_OUTPUT_HANDLE, stdout, std::cout);
  carvelin::ConsoleStream err(STD_ERROR_HANDLE, stderr, std::cerr);
  return carvelin::RunCli(args, out.Stream(), err.Stream(), carvelin::SystemFileSystem(),
                          carvelin::StandardErrorTerminal());
}
