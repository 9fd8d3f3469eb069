// The times the timing works on: a cue's start and end in milliseconds, and
// the exact ratios that change a frame rate. Nothing here knows of cues,
// files or text, so a caller hands in plain spans and gets plain spans back.
#pragma once

#include <cstdint>

namespace carvelin::timing {

// A cue's shown time in milliseconds, from start to end. Nothing requires
// start <= end or either to be at or above 0.
struct TimeSpan {
  std::int64_t start = 0;
  std::int64_t end = 0;

  friend bool operator==(const TimeSpan&, const TimeSpan&) = default;
};

// An exact ratio num / den, both above 0: t becomes t × num / den.
struct Ratio {
  std::int64_t num = 1;
  std::int64_t den = 1;

  friend bool operator==(const Ratio&, const Ratio&) = default;
};

// t × ratio.num / ratio.den rounded to the nearest millisecond, halves
// towards +infinity, computed exactly (no floating point, so 3 hours at
// 24000/1001 err by nothing). A result outside the 64-bit range is held at
// its limit. Requires num and den above 0.
[[nodiscard]] std::int64_t ScaleTime(std::int64_t t, Ratio ratio) noexcept;

// The ratio in lowest terms. Requires num and den above 0.
[[nodiscard]] Ratio Reduced(Ratio ratio) noexcept;

}  // namespace carvelin::timing
