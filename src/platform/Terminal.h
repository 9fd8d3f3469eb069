// What the program can tell of the terminal its standard error goes to, so
// that carvelin-cli shows a progress line only where someone watches.
#pragma once

namespace carvelin {

struct TerminalInfo {
  bool isTerminal = false;  // standard error is a terminal (a console on Windows)
  int columns = 0;          // its width in columns, 0 when unknown
};

// Standard error's terminal, asked of the system once per call. Never throws.
TerminalInfo StandardErrorTerminal() noexcept;

}  // namespace carvelin
