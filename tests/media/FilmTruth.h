// What a film made by carvelin-make-films holds, and how far detected
// speech spans agree with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "speech/SpeechSpan.h"

namespace carvelin::media::testing {

struct FilmTruth {
  std::vector<speech::SpeechSpan> speech;   // the clean speech's voiced stretches
  std::vector<speech::SpeechSpan> jingles;  // logo tunes, which are not speech
  std::int64_t lengthMs = 0;                // the sound track's length
};

// Reads NAME.truth; empty when it cannot be read.
FilmTruth ReadTruth(const std::string& path);

// The same track started later by ms.
FilmTruth Delayed(FilmTruth truth, std::int64_t ms);

struct Agreement {
  double recall = 0;                 // share of the speech time detected
  double falseShare = 0;             // share of the time away from speech and jingles detected
  double jingleShare = 0;            // share of the jingles' time detected
  std::int64_t longestInJingle = 0;  // the longest detected span's time within a jingle
};

// How detected agrees with truth over a track of trackMs. Detected time
// within slackMs of speech counts neither way: where a line starts and ends
// is a matter of a frame or two, and the detector's smoothing bridges them.
Agreement Compare(const std::vector<speech::SpeechSpan>& detected, const FilmTruth& truth,
                  std::int64_t trackMs, std::int64_t slackMs = 200);

}  // namespace carvelin::media::testing
