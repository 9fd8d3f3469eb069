// Several classes' cues laid on one time line, for players that show one
// subtitle track at a time: two languages, one above the other.
#pragma once

#include <vector>

#include "cues/Cue.h"

namespace carvelin {

// The cues of tracks merged into one list in which no two cues overlap.
// Every start and end of a cue cuts the time line; each piece [a, b) with
// a < b that at least one cue covers (start <= a and b <= end) becomes a cue
// whose text is the covering cues' texts, one under the other: in the order
// of tracks, and within one track in its order. Neighbouring pieces with
// equal text, one ending where the next starts, are one cue. Cues with no
// text or no length cover nothing; timing tails and spelled times are not
// kept (the times are new). Takes time n log n in the number of cues, plus
// the length of the texts written. May throw std::bad_alloc.
CueList MergeCues(const std::vector<CueList>& tracks);

}  // namespace carvelin
