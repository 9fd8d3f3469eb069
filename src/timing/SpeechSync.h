// The sync with a film's speech as the reference. The engine is the one a
// subtitle reference uses; only how sure a match is differs. Cues outlast
// the speech under them, and dialogue of any film covers much of its
// running time, so the share of the cue time over speech is lower for a
// true match than against a subtitle and barely higher than for captions of
// other speech. What tells them apart is how far the best timing stands
// above every other: moved as a whole by more than a couple of seconds, a
// true match loses much of its share, cues of other speech almost nothing.
#pragma once

#include <cstdint>
#include <span>

#include "timing/Sync.h"

namespace carvelin::timing {

struct SpeechSyncOptions {
  SyncOptions sync{.alignOnsets = true};
  // The whole timing moved by more than this (either way) is a rival: closer
  // offsets still lay each line over most of its own speech.
  std::int64_t rivalDistance = 2000;
  // How far the share must stand above the best rival's, and how much more
  // for each split: a piece takes the offset that suits its own stretch
  // best, which a rival moving the whole timing undoes. Measured on films
  // carvelin-make-films made from four stretches of one real film's cues
  // (English and Korean voices, 10 and 5 dB over noise and music, seven
  // ratios, offsets up to five minutes, one split, a tenth of the cues
  // dropped): 128 right syncs stood 0.081 to 0.188 above (0.081 with a
  // split, at 5 dB); 64 pairings of cues with other speech at most 0.025,
  // 0.036 with a split. With pieces laid on the starts of lines, the 72
  // right syncs of carvelin-speech-sync-table stand 0.083 to 0.179 above
  // (0.083 with a split), its 16 pairings of other speech at most 0.010.
  double minProminence = 0.05;
  double prominencePerSplit = 0.02;
  // The input's cue time must be at least this share of the time the film's
  // speech takes: forced captions alone cover a few percent of it, a full
  // subtitle more than all of it.
  double minSpeechCovered = 0.25;
};

// The best timing of input over speech (spans in ms, in any order), its
// status by the rule above: kMatched only when the share stands far enough
// above its rivals and the cues cover enough of the speech; then
// shareNeeded is the best rival's share plus the prominence asked, so a refusal
// gives the two figures as for a subtitle reference. Never throws.
[[nodiscard]] SyncResult SyncToSpeech(std::span<const TimeSpan> input,
                                      std::span<const TimeSpan> speech,
                                      const SpeechSyncOptions& options = {}) noexcept;

}  // namespace carvelin::timing
