// carvelin-cli's entry on POSIX: the arguments are the system's bytes,
// turned into path text as they are.
#include <signal.h>

#include <atomic>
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

namespace {

// The signal that asked the run to stop (Ctrl+C, a hang-up, kill, the
// reader of standard output gone), 0 while none has.
std::atomic<int> g_interrupt{0};
std::atomic<bool> g_stop{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

extern "C" void OnInterrupt(int signal) {
  g_interrupt.store(signal);
  g_stop.store(true);
}

// Such a signal lets the files in progress finish, so that none is left
// half-written or as a temporary file beside its target; a second one ends
// the program at once. A signal ignored from the start (a job run with
// nohup) stays ignored.
void StopOnInterrupts() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace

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
  StopOnInterrupts();
  const int status = carvelin::RunCli(args, std::cout, std::cerr, carvelin::SystemFileSystem(),
                                      carvelin::StandardErrorTerminal(), &g_stop);
  // Then ended by the interrupt, as the shell expects of an interrupted
  // command (the handler is gone: the default action is back).
  if (const int signal = g_interrupt.load(); signal != 0) {
    std::cout.flush();
    std::cerr.flush();
    ::raise(signal);
  }
  return status;
}
