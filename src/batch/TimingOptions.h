// The timing a user asks for, read from the text of an option: a shift
// ("-1:02.5") and a frame-rate change ("25:23.976"), set in a run's timing
// choices. The front ends share it, so each reads a value alike.
#pragma once

#include <string>
#include <string_view>

#include "textfile/OutputChoices.h"

namespace carvelin {

// Sets timing's shift from text and marks the times as moved. Returns the
// empty text, or one line of English that says what is wrong ("'1.5s' is
// not a time: ..."), timing unchanged. Throws std::bad_alloc.
[[nodiscard]] std::string ApplyShift(TimingChoices& timing, std::u16string_view text);

// The same for the frame-rate change FROM:TO.
[[nodiscard]] std::string ApplyFrameRate(TimingChoices& timing, std::u16string_view text);

}  // namespace carvelin
