// The text of a line that shows a run's progress on a terminal: how many of
// the listed files are done, how many failed so far and which file is in
// progress, made to fit the terminal's width so that it never wraps (a
// carriage return then always takes the cursor back to its start).
#pragma once

#include <string>
#include <string_view>

namespace carvelin {

// "carvelin-cli: DONE/LISTED done, FAILED failed: PATH", the path cut at
// its start (after a leading "…") so that the whole takes fewer than columns
// columns; with too few columns for the path, the counts alone, cut at
// their end when even they do not fit. Cuts fall between whole characters.
// May throw std::bad_alloc.
[[nodiscard]] std::u16string ProgressText(int done, int listed, int failed,
                                          std::u16string_view path, int columns);

}  // namespace carvelin
