// The time a set of cues covers, as sorted spans that neither touch nor
// overlap, and how much of it two such sets share. The sync measures
// everything on these, so cues that overlap count their shared time once.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "timing/TimeSpan.h"

namespace carvelin::timing::detail {

// Spans longer than this count as this long: a caption shown for longer is
// no caption anyone reads, and the measure stays linear in the cues.
inline constexpr std::int64_t kLongestSpan = 10 * 60 * 1000;
// Times beyond this (about 34 years) are left out of the measure.
inline constexpr std::int64_t kFarthestTime = std::int64_t{1} << 40;

// The time the spans cover after scaling by ratio: each span with start <
// end, within ±kFarthestTime, cut to kLongestSpan; then sorted and merged.
// Throws std::bad_alloc.
[[nodiscard]] std::vector<TimeSpan> CoverageOf(std::span<const TimeSpan> spans, Ratio ratio);

// The time a coverage holds.
[[nodiscard]] std::int64_t TotalTime(std::span<const TimeSpan> cover) noexcept;

// The time a (moved by offset) and b cover both; a and b are coverages.
[[nodiscard]] std::int64_t Overlap(std::span<const TimeSpan> a, std::int64_t offset,
                                   std::span<const TimeSpan> b) noexcept;

// a / b rounded toward minus infinity (b > 0): the bin a time falls in.
[[nodiscard]] constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) noexcept {
  const std::int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Adds to bins[i] the share of [(first + i)·width, (first + i + 1)·width)
// that cover holds, for every bin.
void AddToBins(std::span<const TimeSpan> cover, std::int64_t first, std::int64_t width,
               std::span<double> bins) noexcept;

}  // namespace carvelin::timing::detail
