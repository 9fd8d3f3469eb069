#include "batch/ProgressText.h"

#include <cstdint>

#include "text/CharRules.h"
#include "text/DisplayWidth.h"

namespace carvelin {

namespace {

constexpr std::u16string_view kEllipsis = u"\u2026";

}  // namespace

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
  const int fits = columns - 1;
  const int room = fits - DisplayWidth(text) - 2;
  if (path.empty() || room < 1 + DisplayWidth(kEllipsis)) {
    text.resize(FittingHead(text, fits));
    return text;
  }
  // A name may hold control characters (a line end, an escape), which
  // would break the line or speak to the terminal.
  std::u16string shown(path);
  for (char16_t& u : shown) {
    if (u < 0x20 || u == 0x7F) u = u'?';
  }
  text += u": ";
  if (DisplayWidth(shown) <= room) return text + shown;
  // The end of a path says most: its file name.
  text += kEllipsis;
  text += std::u16string_view(shown).substr(FittingTail(shown, room - DisplayWidth(kEllipsis)));
  return text;
}

}  // namespace carvelin
