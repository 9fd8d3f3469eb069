// A SubRip file's cues as values, for the steps on cues (plain text, WebVTT,
// other encodings): exactly the cues the rewrite writes, with the times read
// from their timing lines in the strict form.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "cues/Cue.h"

namespace carvelin {

// The cues that CSrtRewriter::RewriteText writes for the length units of
// text (every line end a single CR), in order: each with its times, its
// caption (the lines without the CR that closes the last), what its timing
// line held after the end time, and the two times as spelled when a field
// lies beyond its range (minutes or seconds of 60 and more) or the hours are
// too many to count in milliseconds (both times are then the largest
// value). WriteSubRip of the result gives what RewriteText writes. Requires length >= 0. May throw
// std::bad_alloc.
CueList RewrittenCues(const char16_t* text, std::int32_t length);

// The same cues handed to each one at a time, as the rewrite finds them, in
// one Cue whose storage is reused: an output made cue by cue never holds
// them all, and each may change the cue in place (it is filled anew for the
// next). Returns the number of cues. Throws what each throws, and
// std::bad_alloc.
std::int32_t ForEachRewrittenCue(const char16_t* text, std::int32_t length,
                                 const std::function<void(Cue&)>& each);

namespace detail {

// Fills the times of cue, its timing tail and its spelled times from a
// timing line in the strict form (line without its CR).
void ReadStrictTimingLine(std::u16string_view line, Cue& cue);

}  // namespace detail

}  // namespace carvelin
