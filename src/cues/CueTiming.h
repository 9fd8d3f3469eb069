// The timing step on an output's cues: the timing a sync found, then the
// frame-rate change and the shift the run asks for. A cue that then ends
// at or before 0 goes (and takes no number); a start before 0 becomes 0.
#pragma once

#include <span>
#include <vector>

#include "cues/Cue.h"
#include "textfile/OutputChoices.h"
#include "timing/Retime.h"
#include "timing/Sync.h"
#include "timing/TimeSpan.h"

namespace carvelin {

// A cue's times as a span (a time past the signed 64-bit range held at its
// limit).
[[nodiscard]] timing::TimeSpan SpanOf(const Cue& cue) noexcept;

// The cues' times as spans (a time past the signed 64-bit range held at its
// limit). Throws std::bad_alloc.
[[nodiscard]] std::vector<timing::TimeSpan> SpansOf(const CueList& cues);

// The timing that lays an input's cue times over the run's reference
// (choices.syncTo, which must be set). Never throws.
[[nodiscard]] timing::SyncResult SyncSpans(std::span<const timing::TimeSpan> spans,
                                           const TimingChoices& choices) noexcept;

// Moves cue by sync (when given), then by choices' ratio and shift, and has
// it written from its times (a spelling of the input's is dropped). Returns
// false when it then ends at or before 0 and is left out; a start before 0
// becomes 0. Never throws.
bool RetimeCue(Cue& cue, const TimingChoices& choices,
               const timing::PiecewiseTiming* sync) noexcept;

}  // namespace carvelin
