/*
 * Probes standard error's descriptor, then its window size.
 */
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/Terminal.h"

namespace carvelin {

TerminalInfo StandardErrorTerminal() noexcept {
  TerminalInfo info;
  info.isTerminal = ::isatty(STDERR_FILENO) == 1;
  struct winsize size {};
  // A failed size query leaves columns at 0 but isTerminal true.
  if (info.isTerminal && ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0) info.columns = size.ws_col;
  return info;
}

}  // namespace carvelin
