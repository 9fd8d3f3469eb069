// What a caption line that shows nothing is made of: white space and control
// units. Such a line is never written, in SubRip read back or in any output
// the steps on cues make, since players show it as an empty gap or take it
// for the end of the cue.
#pragma once

#include <string_view>

#include "text/CharRules.h"

namespace carvelin::detail {

// True for the units that a blank line may hold: white space and the C0
// controls and DEL. (The zero-width space, the byte-order mark and the C1
// controls other than U+0085 are not blank: they are kept as text.)
constexpr bool IsBlankUnit(char16_t u) {
  if (u <= 0x0020) return true;
  // Visible ASCII and most other text (Hangul, CJK) fail at the next test.
  if (u < 0x007F || u > 0x3000) return false;
  return u == 0x007F || IsWhiteSpace(u);
}

// True when line (without its CR) shows nothing.
constexpr bool IsBlankLine(std::u16string_view line) {
  for (const char16_t u : line) {
    if (!IsBlankUnit(u)) return false;
  }
  return true;
}

}  // namespace carvelin::detail
