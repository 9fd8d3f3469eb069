/*
 * Carries cue times into the signed spans the timing code works on and back again. The sync, when
 * there is one, runs before the retiming, and the cue is written only once both are done.
 */
#include "cues/CueTiming.h"

#include <cstdint>
#include <limits>

#include "timing/SpeechSync.h"

namespace carvelin {

namespace {

std::int64_t Signed(std::uint64_t ms) noexcept {
  // Without this limit a larger time would turn negative in the cast, and RetimeCue could drop its
  // cue.
  constexpr auto kMost = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return static_cast<std::int64_t>(ms < kMost ? ms : kMost);
}

}  // namespace

timing::TimeSpan SpanOf(const Cue& cue) noexcept { return {Signed(cue.start), Signed(cue.end)}; }

std::vector<timing::TimeSpan> SpansOf(const CueList& cues) {
  std::vector<timing::TimeSpan> spans;
  spans.reserve(cues.size());
  for (const Cue& cue : cues) spans.push_back(SpanOf(cue));
  return spans;
}

timing::SyncResult SyncSpans(std::span<const timing::TimeSpan> spans,
                             const TimingChoices& choices) noexcept {
  if (choices.syncTo->kind == timing::ReferenceKind::kSpeech) {
    return timing::SyncToSpeech(spans, choices.syncTo->spans);
  }
  return timing::SyncToReference(spans, choices.syncTo->spans);
}

bool RetimeCue(Cue& cue, const TimingChoices& choices,
               const timing::PiecewiseTiming* sync) noexcept {
  timing::TimeSpan span = SpanOf(cue);
  if (sync != nullptr) span = timing::ApplyTiming(span, *sync);
  span = timing::ApplyRetiming(span, choices.Retiming());
  // Tested before cue is touched, so a cue left out keeps its old times. A span of -500 to 1200
  // goes on and becomes 0 to 1200.
  if (span.end <= 0) return false;
  cue.start = static_cast<std::uint64_t>(span.start < 0 ? 0 : span.start);
  cue.end = static_cast<std::uint64_t>(span.end);
  // SubRipWriter prefers spelled times to start and end, so old ones would hide the new times.
  cue.spelledTimes.clear();
  return true;
}

}  // namespace carvelin
