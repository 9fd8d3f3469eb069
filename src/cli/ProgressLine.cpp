#include "cli/ProgressLine.h"

#include <ostream>

#include "platform/PathRules.h"
#include "textfile/CharRules.h"

namespace carvelin {

namespace {

// "Carriage return, erase to the end of the line": understood by every
// terminal emulator and by Windows consoles with virtual terminal output.
constexpr std::string_view kClearLine = "\r\x1b[K";
constexpr std::u16string_view kEllipsis = u"\u2026";

int UnitWidth(char16_t u) {
  if (u >= 0xDC00 && u <= 0xDFFF) return 0;  // counted with its first half
  if ((u >= 0x0300 && u <= 0x036F) || (u >= 0x1160 && u <= 0x11FF) || u == 0x200B) return 0;
  const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0x303E) ||
                    (u >= 0x3041 && u <= 0x33FF) || (u >= 0x3400 && u <= 0x4DBF) ||
                    (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xA000 && u <= 0xA4CF) ||
                    (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
                    (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
                    (u >= 0xFFE0 && u <= 0xFFE6);
  // Characters beyond the BMP (most of them wide ideographs or emoji) take
  // two columns.
  return wide || (u >= 0xD800 && u <= 0xDBFF) ? 2 : 1;
}

std::string Bytes(std::u16string_view text) { return TextToOutputBytes(text); }

}  // namespace

int DisplayWidth(std::u16string_view text) noexcept {
  int width = 0;
  for (const char16_t u : text) width += UnitWidth(u);
  return width;
}

std::u16string ProgressText(int done, int listed, int failed, std::u16string_view path,
                            int columns) {
  std::u16string text = u"carvelin-cli: ";
  AppendDecimal(text, static_cast<std::uint64_t>(done));
  text += u'/';
  AppendDecimal(text, static_cast<std::uint64_t>(listed));
  text += u" done, ";
  AppendDecimal(text, static_cast<std::uint64_t>(failed));
  text += u" failed";
  // The last column is left free: writing into it moves some terminals'
  // cursor to the next line.
  const int room = columns - 1 - DisplayWidth(text) - 2;
  if (path.empty() || room < 1 + DisplayWidth(kEllipsis)) return text;
  // A name may hold control characters (a line end, an escape), which
  // would break the line or speak to the terminal.
  std::u16string shown(path);
  for (char16_t& u : shown) {
    if (u < 0x20 || u == 0x7F) u = u'?';
  }
  path = shown;
  text += u": ";
  int width = DisplayWidth(path);
  if (width <= room) return text + std::u16string(path);
  // The end of a path says most: its file name.
  std::size_t from = 0;
  while (from < path.size() && width > room - DisplayWidth(kEllipsis)) {
    width -= UnitWidth(path[from]);
    ++from;
  }
  while (from < path.size() && path[from] >= 0xDC00 && path[from] <= 0xDFFF) ++from;
  text += kEllipsis;
  text += path.substr(from);
  return text;
}

void ProgressLine::Show(int done, int listed, int failed, std::u16string_view path) {
  m_err << kClearLine << Bytes(ProgressText(done, listed, failed, path, m_columns));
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
