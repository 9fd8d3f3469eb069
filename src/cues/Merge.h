// Several classes' cues laid on one time line, for players that show one
// subtitle track at a time: two languages, one above the other.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "cues/Cue.h"

namespace carvelin {

// A cue of a track to merge. Its text lies where the track's cues are kept
// and must outlive the merge: merging copies no caption it does not write.
struct TrackCue {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::u16string_view text;
};

// Hands each cue of the tracks merged into one list, in which no two cues
// overlap, to each in order. Every start and end of a cue cuts the time
// line; each piece [a, b) with a < b that at least one cue covers (start <=
// a and b <= end) becomes a cue whose text is the covering cues' texts, one
// under the other: in the order of tracks, and within one track in its
// order. Neighbouring pieces with equal text, one ending where the next
// starts, are one cue. Cues with no text or no length cover nothing. The
// cue handed over is storage reused from one call to the next, which each
// may change; it has no timing tail or spelled times (the times are new).
// Takes time n log n in the number of cues, plus the length of the texts
// written. May throw std::bad_alloc, and throws what each throws.
void MergeCues(std::span<const std::vector<TrackCue>> tracks,
               const std::function<void(Cue&)>& each);

// The same merge of tracks of cues held as values, as a list. May throw
// std::bad_alloc.
CueList MergeCues(const std::vector<CueList>& tracks);

}  // namespace carvelin
