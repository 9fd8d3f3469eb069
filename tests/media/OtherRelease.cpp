/*
 * Turns a film's cue times into those of another release, keeping the true time of each cue at the
 * same index, and measures how far synced starts lie from them.
 */
#include "OtherRelease.h"

#include <algorithm>
#include <cstdlib>

namespace carvelin::media::testing {

OtherRelease AsOtherRelease(const std::vector<timing::TimeSpan>& truth, timing::Ratio back,
                            std::int64_t offset, std::int64_t split) {
  OtherRelease release;
  for (std::size_t i = 0; i < truth.size(); ++i) {
    if (i % 10 == 3) continue;
    const std::int64_t at = offset + (i >= truth.size() / 2 ? split : 0);
    // Undoes the offset, then the ratio, in whole milliseconds: with back 25/24 and at 1000, 10000
    // becomes 9000 * 24 / 25 = 8640.
    const auto moved = [&](std::int64_t t) { return (t - at) * back.den / back.num; };
    release.cues.push_back({moved(truth[i].start), moved(truth[i].end)});
    release.expected.push_back(truth[i]);
  }
  return release;
}

StartErrors StartErrorsOf(const std::vector<timing::TimeSpan>& synced,
                          const std::vector<timing::TimeSpan>& expected) {
  std::vector<std::int64_t> errors;
  for (std::size_t i = 0; i < synced.size(); ++i) {
    errors.push_back(std::abs(synced[i].start - expected[i].start));
  }
  if (errors.empty()) return {};
  std::sort(errors.begin(), errors.end());
  const auto close =
      std::count_if(errors.begin(), errors.end(), [](std::int64_t e) { return e <= 200; });
  // For an even count this is the upper of the two middle errors.
  return {errors.size(), static_cast<std::size_t>(close), errors[errors.size() / 2]};
}

}  // namespace carvelin::media::testing
