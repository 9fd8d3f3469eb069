#include <windows.h>

#include "platform/Terminal.h"

namespace carvelin {

TerminalInfo StandardErrorTerminal() noexcept {
  TerminalInfo info;
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  // A console, not a file or a pipe. Its line is rewritten with the
  // virtual terminal sequences, which a console takes once asked to.
  if (err == nullptr || err == INVALID_HANDLE_VALUE || !GetConsoleMode(err, &mode)) return info;
  if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0 &&
      !SetConsoleMode(err, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    return info;
  }
  info.isTerminal = true;
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  if (GetConsoleScreenBufferInfo(err, &screen)) {
    info.columns = screen.srWindow.Right - screen.srWindow.Left + 1;
  }
  return info;
}

}  // namespace carvelin
