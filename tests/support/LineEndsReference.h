// The line-end pass on its own, unit by unit, as a reference for the loaders,
// which fold line ends while they decode.
#pragma once

#include <cstddef>

#include "textfile/LineEnds.h"

namespace carvelin::testing {

// Folds the line ends of the first count units of text in place, stopping
// early at a U+0000, and writes U+0000 behind the result (text has room for
// count + 1 units). Returns the new number of units.
inline std::size_t FoldLineEnds(char16_t* text, std::size_t count) {
  detail::LineEndFolder folder;
  char16_t* out = text;
  for (std::size_t r = 0; r < count && text[r] != 0; ++r) out = folder.Put(out, text[r]);
  *out = 0;
  return static_cast<std::size_t>(out - text);
}

}  // namespace carvelin::testing
