#include "cues/CueTiming.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <utility>

namespace carvelin {

namespace {

std::int64_t Signed(std::uint64_t ms) noexcept {
  constexpr auto kMost = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return static_cast<std::int64_t>(ms < kMost ? ms : kMost);
}

}  // namespace

std::vector<timing::TimeSpan> SpansOf(const CueList& cues) {
  std::vector<timing::TimeSpan> spans;
  spans.reserve(cues.size());
  for (const Cue& cue : cues) spans.push_back({Signed(cue.start), Signed(cue.end)});
  return spans;
}

timing::SyncResult SyncCues(const CueList& cues, const TimingChoices& choices) noexcept {
  try {
    return timing::SyncToReference(SpansOf(cues), choices.syncTo->spans);
  } catch (const std::bad_alloc&) {
    timing::SyncResult result;
    result.status = timing::SyncStatus::kOutOfMemory;
    return result;
  }
}

void RetimeCues(CueList& cues, const TimingChoices& choices, const timing::PiecewiseTiming* sync) {
  const std::vector<std::optional<timing::TimeSpan>> moved =
      timing::Retime(SpansOf(cues), choices.Retiming(), sync);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < cues.size(); ++i) {
    if (!moved[i]) continue;
    Cue& cue = cues[kept++];
    if (kept - 1 != i) cue = std::move(cues[i]);
    cue.start = static_cast<std::uint64_t>(moved[i]->start);
    cue.end = static_cast<std::uint64_t>(moved[i]->end);
    cue.spelledTimes.clear();
  }
  cues.resize(kept);
}

}  // namespace carvelin
