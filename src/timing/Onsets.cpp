#include "timing/Onsets.h"

#include <algorithm>

namespace carvelin::timing::detail {

std::vector<std::int64_t> OnsetsOf(std::span<const TimeSpan> cover) {
  std::vector<std::int64_t> onsets;
  onsets.reserve(cover.size());
  for (const TimeSpan& span : cover) onsets.push_back(span.start);
  return onsets;
}

std::int64_t OnsetMatch(std::span<const std::int64_t> onsets, std::int64_t t) noexcept {
  const auto after = std::lower_bound(onsets.begin(), onsets.end(), t);
  std::int64_t nearest = kOnsetReach;
  if (after != onsets.end()) nearest = std::min(nearest, *after - t);
  if (after != onsets.begin()) nearest = std::min(nearest, t - *(after - 1));
  return kOnsetReach - nearest;
}

OnsetAlignment AlignToOnsets(std::span<const TimeSpan> cover, std::span<const std::int64_t> onsets,
                             std::int64_t offset, std::int64_t reach) {
  // Every difference from a start to an onset within reach of it: at the
  // right offset most starts give one near the same value, at any other
  // they scatter.
  std::vector<std::int64_t> differences;
  for (const TimeSpan& span : cover) {
    const std::int64_t t = span.start + offset;
    for (auto it = std::lower_bound(onsets.begin(), onsets.end(), t - reach);
         it != onsets.end() && *it <= t + reach; ++it) {
      differences.push_back(*it - t);
    }
  }
  if (differences.empty()) return {offset, 0};
  std::sort(differences.begin(), differences.end());
  // The window of width kOnsetReach holding the most differences; of equal
  // ones, the one whose middle moves offset least.
  std::size_t bestFirst = 0;
  std::size_t bestCount = 0;
  std::int64_t bestMove = 0;
  std::size_t first = 0;
  for (std::size_t last = 0; last < differences.size(); ++last) {
    while (differences[last] - differences[first] > kOnsetReach) ++first;
    const std::size_t count = last - first + 1;
    const std::int64_t move = (differences[first] + differences[last]) / 2;
    const auto magnitude = [](std::int64_t x) { return x < 0 ? -x : x; };
    if (count > bestCount || (count == bestCount && magnitude(move) < magnitude(bestMove))) {
      bestFirst = first;
      bestCount = count;
      bestMove = move;
    }
  }
  return {offset + differences[bestFirst + bestCount / 2], bestCount};
}

}  // namespace carvelin::timing::detail
