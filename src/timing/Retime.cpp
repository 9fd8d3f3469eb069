/*
 * Scales and shifts cue times, holding sums at the 64-bit limits. Retime passes each span through
 * ApplyTiming when a sync is given, then ApplyRetiming, and only then drops or clamps it, so a cue
 * the sync moves below 0 can still be brought back by the shift.
 */
#include "timing/Retime.h"

#include <algorithm>
#include <limits>

namespace carvelin::timing {
namespace {

std::int64_t AddHeld(std::int64_t a, std::int64_t b) noexcept {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // A sum overflows only when both terms have the same sign, so b alone tells which limit was
  // passed.
  return b > 0 ? std::numeric_limits<std::int64_t>::max()
               : std::numeric_limits<std::int64_t>::min();
}

}  // namespace

TimeSpan ApplyTiming(TimeSpan span, const PiecewiseTiming& timing) noexcept {
  const std::int64_t start = ScaleTime(span.start, timing.ratio);
  std::int64_t offset = 0;
  if (!timing.pieces.empty()) {
    // The last piece that begins at or before the start, else the first.
    const auto after =
        std::upper_bound(timing.pieces.begin(), timing.pieces.end(), start,
                         [](std::int64_t t, const TimingPiece& piece) { return t < piece.from; });
    // With pieces from 0 and 60000, a scaled start of 59999 takes the first offset and 60000 the
    // second. The end takes the same offset, even past the next piece's from.
    offset = (after == timing.pieces.begin() ? after : after - 1)->offset;
  }
  return {AddHeld(start, offset), AddHeld(ScaleTime(span.end, timing.ratio), offset)};
}

TimeSpan ApplyRetiming(TimeSpan span, const Retiming& retiming) noexcept {
  return {AddHeld(ScaleTime(span.start, retiming.ratio), retiming.shift),
          AddHeld(ScaleTime(span.end, retiming.ratio), retiming.shift)};
}

std::vector<std::optional<TimeSpan>> Retime(std::span<const TimeSpan> spans,
                                            const Retiming& retiming, const PiecewiseTiming* sync) {
  std::vector<std::optional<TimeSpan>> out;
  out.reserve(spans.size());
  for (TimeSpan span : spans) {
    if (sync != nullptr) span = ApplyTiming(span, *sync);
    span = ApplyRetiming(span, retiming);
    if (span.end <= 0) {
      out.emplace_back();
      continue;
    }
    // The end is above 0 here, so the span stays non-empty: -300 to 200 becomes 0 to 200.
    span.start = std::max<std::int64_t>(span.start, 0);
    out.emplace_back(span);
  }
  return out;
}

}  // namespace carvelin::timing
