// carvelin-cli's entry on Windows: the arguments come as the system's UTF-16
// (wmain), never through the ANSI code page. Output is UTF-8 in binary mode
// to a file or pipe, so it holds the same bytes as on every other platform;
// to a console it goes through WriteConsoleW, which shows every character
// whatever the console's code page.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliMain.h"
#include "platform/ConsoleStream_win32.h"
#include "platform/PathRules.h"

namespace {

std::atomic<bool> g_stop{false};
// Set once the run has ended and its lines are flushed: a console being
// closed waits for it, since the process ends as soon as its handler
// returns.
HANDLE g_runDone = nullptr;

// Ctrl+C, Ctrl+Break, the console closed, the user logging off: the files
// in progress finish, so that none is left half-written or as a temporary
// file beside its target, and no further file starts. A second Ctrl+C or
// Ctrl+Break ends the program at once, as the second signal does on POSIX.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  const bool again = g_stop.exchange(true);
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      if (again) TerminateProcess(GetCurrentProcess(), carvelin::kExitInterrupted);
      return TRUE;
    default:
      // The system ends the process once this returns (or after its few
      // seconds of grace): hold it until the run has ended.
      if (g_runDone != nullptr) WaitForSingleObject(g_runDone, INFINITE);
      return FALSE;
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::u16string> args;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::wstring_view arg = argv[i];
    // "/?" asks for help, as every Windows command takes it; after "--" it
    // is a FILE like any other.
    if (!optionsEnded && arg == L"/?") {
      args.emplace_back(u"--help");
      continue;
    }
    if (arg == L"--") optionsEnded = true;
    args.push_back(carvelin::PathToText(arg));
  }

  g_runDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  int status = 0;
  {
    carvelin::ConsoleStream out(STD_OUTPUT_HANDLE, stdout, std::cout);
    carvelin::ConsoleStream err(STD_ERROR_HANDLE, stderr, std::cerr);
    status = carvelin::RunCli(args, out.Stream(), err.Stream(), carvelin::SystemFileSystem(),
                              carvelin::StandardErrorTerminal(), &g_stop);
    out.Stream().flush();
    err.Stream().flush();
  }
  std::fflush(nullptr);
  // A stopped run says so in its status, as an interrupted command's does
  // on POSIX.
  if (g_stop.load()) status = carvelin::kExitInterrupted;
  if (g_runDone != nullptr) SetEvent(g_runDone);
  return status;
}
