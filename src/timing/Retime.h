// Moves cue times: a found timing (a frame-rate ratio and one offset per
// piece of the film), then a frame-rate change and a shift the user asked
// for. Afterwards a cue that ends at or before 0 is left out and a start
// before 0 becomes 0, so the writer drops that cue and numbers the rest.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "timing/TimeSpan.h"

namespace carvelin::timing {

// One piece of a found timing: the cues whose start, after the ratio, is at
// or after from and before the next piece's from are moved by offset.
struct TimingPiece {
  std::int64_t from = 0;
  std::int64_t offset = 0;

  friend bool operator==(const TimingPiece&, const TimingPiece&) = default;
};

// A timing found for an input: every time scaled by ratio, then moved by
// the offset of its cue's piece. pieces is ordered by from; a cue before
// the first piece's from takes the first piece's offset. No pieces: no
// offset.
struct PiecewiseTiming {
  Ratio ratio;
  std::vector<TimingPiece> pieces;
};

// What the user asked for: every time t becomes ScaleTime(t, ratio), then
// t + shift.
struct Retiming {
  Ratio ratio;
  std::int64_t shift = 0;
};

// span under timing: both times scaled, then moved by the offset of the
// piece its scaled start falls in. Sums past the 64-bit range stay at its limit.
[[nodiscard]] TimeSpan ApplyTiming(TimeSpan span, const PiecewiseTiming& timing) noexcept;

// span under retiming, with nothing left out or clamped.
[[nodiscard]] TimeSpan ApplyRetiming(TimeSpan span, const Retiming& retiming) noexcept;

// Each span under sync (when given), then retiming; a span whose end is then
// at or before 0 is nullopt, a start below 0 becomes 0. One result per span,
// in the same order. Throws std::bad_alloc.
[[nodiscard]] std::vector<std::optional<TimeSpan>> Retime(std::span<const TimeSpan> spans,
                                                          const Retiming& retiming,
                                                          const PiecewiseTiming* sync = nullptr);

}  // namespace carvelin::timing
