// carvelin-cli's entry on POSIX: the arguments are the system's bytes,
// turned into path text as they are.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstddef>
#include <iostream>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "cli/CliMain.h"
#include "platform/PathRules.h"
#include "platform/TemporaryFiles.h"

namespace {

// The signal that asked the run to stop (Ctrl+C, a hang-up, kill, the
// reader of standard output gone), 0 while none has.
std::atomic<int> g_interrupt{0};
std::atomic<bool> g_stop{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// Ends the program by the signal that stopped the run, as the shell
// expects of an interrupted command: its default action, unblocked here.
void EndBy(int signal) {
  ::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
}

// A first interrupt lets the files in progress finish, so that none is
// left half-written or as a temporary file beside its target. A second one
// ends the program at once, its temporary files removed first.
void Interrupted(int signal) {
  int none = 0;
  const bool first = g_interrupt.compare_exchange_strong(none, signal);
  g_stop.store(true);
  if (first) return;
  carvelin::RemoveTemporariesForExit();
  EndBy(signal);
}

extern "C" void OnBrokenPipe(int signal) {
  int none = 0;
  g_interrupt.compare_exchange_strong(none, signal);
  g_stop.store(true);
}

// Ctrl+C, kill and a hang-up are taken by a thread of their own, blocked
// in every other thread, so that removing the temporaries may take a lock.
// The reader of standard output gone comes to the thread that wrote, so it
// has a handler; a second one ends the program at once. A signal ignored
// from the start (a job run with nohup) stays ignored.
void StopOnInterrupts() {
  sigset_t waited;
  sigemptyset(&waited);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN) {
      sigaddset(&waited, signal);
    }
  }
  struct sigaction previous {};
  if (::sigaction(SIGPIPE, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN) {
    struct sigaction action {};
    action.sa_handler = OnBrokenPipe;
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
  }
  if (::pthread_sigmask(SIG_BLOCK, &waited, nullptr) != 0) return;
  try {
    std::thread([waited] {
      for (;;) {
        int signal = 0;
        if (::sigwait(&waited, &signal) == 0) Interrupted(signal);
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread: the signals act as they would without us.
    ::pthread_sigmask(SIG_UNBLOCK, &waited, nullptr);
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
  if (const int signal = g_interrupt.load(); signal != 0) {
    std::cout.flush();
    std::cerr.flush();
    EndBy(signal);
  }
  return status;
}
