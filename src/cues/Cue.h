// A caption as the steps between reading and writing see it (merging
// classes, plain text, the writers of SubRip and WebVTT): when it shows,
// what it shows, and what a SubRip timing line held beyond its two times.
// Both input formats can give their captions in this form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace carvelin {

struct Cue {
  // When the cue shows and when it goes, in milliseconds.
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  // The caption: lines separated by single CRs, no line end at its end. A
  // cue with empty text shows nothing and is never written.
  std::u16string text;
  // What a SubRip timing line held after its end time, from the space or
  // TAB behind it up to (not including) its CR, such as position
  // coordinates (" X1:100 X2:200"); empty when there was nothing, and for
  // SAMI captions.
  std::u16string timingTail;
  // The two times as a SubRip input spelled them in the strict form
  // ("00:99:00,000 --> 00:99:01,000"), when a field lies beyond its range
  // and writing start and end would spell them otherwise; empty when they
  // are written from start and end. A step that changes the times empties
  // it. WebVTT, which takes no field beyond its range, writes start and end.
  std::u16string spelledTimes;
};

// Cues in the order they are written.
using CueList = std::vector<Cue>;

}  // namespace carvelin
