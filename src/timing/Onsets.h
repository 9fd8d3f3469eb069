// Where speech starts, and how cue starts line up with it. A caption comes
// up as its line begins, while where it ends says little: a speaker's
// words fill the first part of a cue and leave the rest of its time
// silent. Time shared with speech is flat over a range of offsets as wide
// as that silence, so an offset found by it drifts; the starts of lines
// pin it down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "timing/TimeSpan.h"

namespace carvelin::timing::detail {

// A cue start this close to an onset meets it; the nearer, the more it
// counts (see OnsetMatch).
inline constexpr std::int64_t kOnsetReach = 250;

// The onsets of speech: the start of each span of a coverage, each of which
// follows a gap, since a coverage's spans neither touch nor overlap.
// Throws std::bad_alloc.
[[nodiscard]] std::vector<std::int64_t> OnsetsOf(std::span<const TimeSpan> cover);

// kOnsetReach less the distance from t to the nearest of onsets (sorted), 0
// when none is that close.
[[nodiscard]] std::int64_t OnsetMatch(std::span<const std::int64_t> onsets,
                                      std::int64_t t) noexcept;

struct OnsetAlignment {
  std::int64_t offset = 0;
  // How many of the starts, at that offset, lie within the window that
  // chose it.
  std::size_t met = 0;
};

// The offset within ±reach of offset that lays most of the starts of cover
// on onsets (within a window of ±kOnsetReach / 2 around a common
// difference), made exact by the median of those starts' differences;
// offset itself with met 0 when no start has an onset within reach. Linear
// in the starts and the onsets within reach of them, n log n to sort the
// differences. Throws std::bad_alloc.
[[nodiscard]] OnsetAlignment AlignToOnsets(std::span<const TimeSpan> cover,
                                           std::span<const std::int64_t> onsets,
                                           std::int64_t offset, std::int64_t reach);

}  // namespace carvelin::timing::detail
