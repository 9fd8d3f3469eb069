#include "cli/ProgressLine.h"

#include <ostream>

#include "batch/ProgressText.h"
#include "platform/PathRules.h"

namespace carvelin {

namespace {

// "Carriage return, erase to the end of the line": understood by every
// terminal emulator and by Windows consoles with virtual terminal output.
constexpr std::string_view kClearLine = "\r\x1b[K";

}  // namespace

void ProgressLine::Show(int done, int listed, int failed, std::u16string_view path) {
  m_err << kClearLine << TextToOutputBytes(ProgressText(done, listed, failed, path, m_columns));
  m_err.flush();
  m_shown = true;
}

void ProgressLine::Clear() {
  if (!m_shown) return;
  m_err << kClearLine;
  m_err.flush();
  m_shown = false;
}

}  // namespace carvelin
