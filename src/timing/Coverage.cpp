/*
 * Turns loose cue times into sorted spans with gaps between them, then measures those. CoverageOf
 * does the reducing, and the measures rely on its result: TotalTime would count shared time twice
 * on raw cues, and the binary search behind Overlap and AddToBins needs span ends that ascend. No
 * state is kept between calls.
 */
#include "timing/Coverage.h"

#include <algorithm>

namespace carvelin::timing::detail {
namespace {

// The first span of cover that ends after t.
std::span<const TimeSpan>::iterator FirstEndingAfter(std::span<const TimeSpan> cover,
                                                     std::int64_t t) noexcept {
  return std::upper_bound(cover.begin(), cover.end(), t,
                          [](std::int64_t x, const TimeSpan& s) { return x < s.end; });
}

}  // namespace

std::vector<TimeSpan> CoverageOf(std::span<const TimeSpan> spans, Ratio ratio) {
  std::vector<TimeSpan> cover;
  cover.reserve(spans.size());
  for (const TimeSpan& span : spans) {
    if (span.start >= span.end || span.start < -kFarthestTime || span.end > kFarthestTime) {
      continue;
    }
    const std::int64_t start = ScaleTime(span.start, ratio);
    // Cut after scaling, so the limit holds in scaled time: 0 to 700000 becomes 0 to 600000.
    const std::int64_t end = std::min(ScaleTime(span.end, ratio), start + kLongestSpan);
    if (start < end) cover.push_back({start, end});
  }
  std::sort(cover.begin(), cover.end(),
            [](const TimeSpan& a, const TimeSpan& b) { return a.start < b.start; });
  std::size_t kept = 0;
  for (const TimeSpan& span : cover) {
    // Touching spans merge too, and the max keeps a contained span from shortening the one around
    // it: {0,100}, {100,200}, {150,180} give {0,200}.
    if (kept > 0 && span.start <= cover[kept - 1].end) {
      cover[kept - 1].end = std::max(cover[kept - 1].end, span.end);
    } else {
      // Compacting in place works because kept never passes the span being read.
      cover[kept++] = span;
    }
  }
  cover.resize(kept);
  return cover;
}

std::int64_t TotalTime(std::span<const TimeSpan> cover) noexcept {
  std::int64_t total = 0;
  for (const TimeSpan& span : cover) total += span.end - span.start;
  return total;
}

std::int64_t Overlap(std::span<const TimeSpan> a, std::int64_t offset,
                     std::span<const TimeSpan> b) noexcept {
  if (a.empty()) return 0;
  std::int64_t shared = 0;
  auto j = FirstEndingAfter(b, a.front().start + offset);
  for (const TimeSpan& span : a) {
    const std::int64_t start = span.start + offset;
    const std::int64_t end = span.end + offset;
    while (j != b.end() && j->end <= start) ++j;
    // k scans ahead while j stays, since one span of b can reach several of a: {0,10} and {20,30}
    // against {5,25} share 5 + 5.
    for (auto k = j; k != b.end() && k->start < end; ++k) {
      shared += std::min(end, k->end) - std::max(start, k->start);
    }
  }
  return shared;
}

void AddToBins(std::span<const TimeSpan> cover, std::int64_t first, std::int64_t width,
               std::span<double> bins) noexcept {
  const std::int64_t from = first * width;
  const std::int64_t to = from + static_cast<std::int64_t>(bins.size()) * width;
  const double perMs = 1.0 / static_cast<double>(width);
  for (auto it = FirstEndingAfter(cover, from); it != cover.end() && it->start < to; ++it) {
    const std::int64_t start = std::max(it->start, from);
    const std::int64_t end = std::min(it->end, to);
    std::int64_t bin = FloorDiv(start, width);
    for (std::int64_t t = start; t < end; ++bin) {
      const std::int64_t binEnd = std::min((bin + 1) * width, end);
      // With width 100 and first 0, a span 250 to 420 adds 0.5, 1 and 0.2 to bins 2, 3 and 4.
      bins[static_cast<std::size_t>(bin - first)] += static_cast<double>(binEnd - t) * perMs;
      t = binEnd;
    }
  }
}

}  // namespace carvelin::timing::detail
