// The timing step on an output's cues: the timing a sync found, then the
// frame-rate change and the shift the run asks for. A cue that then ends
// at or before 0 goes (and takes no number); a start before 0 becomes 0.
#pragma once

#include <vector>

#include "cues/Cue.h"
#include "textfile/OutputChoices.h"
#include "timing/Retime.h"
#include "timing/Sync.h"
#include "timing/TimeSpan.h"

namespace carvelin {

// The cues' times as spans (a time past the signed 64-bit range held at its
// limit). Throws std::bad_alloc.
[[nodiscard]] std::vector<timing::TimeSpan> SpansOf(const CueList& cues);

// The timing that lays cues over the run's reference (choices.syncTo, which
// must be set). Never throws.
[[nodiscard]] timing::SyncResult SyncCues(const CueList& cues,
                                          const TimingChoices& choices) noexcept;

// Moves every cue by sync (when given), then by choices' ratio and shift,
// removes the cues that end at or before 0, and writes the rest from their
// times (a spelling of the input's is dropped). Throws std::bad_alloc.
void RetimeCues(CueList& cues, const TimingChoices& choices, const timing::PiecewiseTiming* sync);

}  // namespace carvelin
