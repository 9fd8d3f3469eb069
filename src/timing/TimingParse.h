// Reads the times and frame rates a user gives the timing: a shift such as
// "-1:02.5" or "1500ms", and a frame-rate change such as "25:23.976". Each
// result is a value, or the text that says what is wrong with the input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "timing/TimeSpan.h"

namespace carvelin::timing {

// A value read from the user's text, or why it could not be read: error is
// empty exactly when value holds what was read. The error is one line of
// English for a usage message, without the option's name.
template <typename T>
struct Parsed {
  T value{};
  std::string error;

  [[nodiscard]] bool ok() const noexcept { return error.empty(); }
};

// A shift in milliseconds. The forms, each with an optional + or - first:
// seconds with an optional "." fraction ("1.5", ".5", "2."); whole
// milliseconds followed by "ms" ("1500ms"); a clock "[H:]M:S" with an
// optional "." or "," fraction ("1:02.5", "00:00:01,500"), where the fields
// after the first colon are one or two digits from 0 to 59. No blanks, no
// "s" suffix. Finer than a millisecond is rounded to the nearest one,
// halves away from 0. A shift of more than 10^15 ms is refused. Throws
// std::bad_alloc (error texts).
[[nodiscard]] Parsed<std::int64_t> ParseShift(std::string_view text);

// A frame rate, [0-9]+(.[0-9]+)? above 0, as an exact fraction in lowest
// terms. 23.976, 29.97, 47.952, 59.94 and 119.88 (by value, so "23.9760"
// too) are the NTSC rates 24000/1001, 30000/1001, 48000/1001, 60000/1001
// and 120000/1001; any other number is its decimal value ("25" is 25/1,
// "23.98" is 1199/50). A rate of more than 18 significant digits is
// refused. Throws std::bad_alloc.
[[nodiscard]] Parsed<Ratio> ParseFrameRate(std::string_view text);

// A frame-rate change "FROM:TO": both rates as ParseFrameRate reads them,
// and the ratio FROM / TO in lowest terms that every time is multiplied by
// ("25:23.976" gives 25025/24000). Refused when that ratio's terms do not
// fit 64 bits. Throws std::bad_alloc.
struct FrameRateChange {
  Ratio from;
  Ratio to;
  Ratio ratio;
};
[[nodiscard]] Parsed<FrameRateChange> ParseFrameRateChange(std::string_view text);

}  // namespace carvelin::timing
