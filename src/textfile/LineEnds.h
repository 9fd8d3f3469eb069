// The line-end pass of loading: CR LF, LF and CR each become one CR, so the
// loaded text holds no LF and every line end is a single CR.
#pragma once

#include <cstddef>

namespace carvelin::detail {

// Folds the line ends of the first count units of text in place, stopping
// early at a U+0000, and writes U+0000 behind the result (text has room for
// count + 1 units). Returns the new number of units. LF CR becomes two CRs,
// CR CR LF two CRs.
std::size_t FoldLineEnds(char16_t* text, std::size_t count) noexcept;

}  // namespace carvelin::detail
