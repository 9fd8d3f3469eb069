// Finds the timing that lays an input's cues over a reference's: one
// frame-rate ratio from the usual set, and an offset, or a few pieces with
// offsets of their own where the other release was cut differently. The
// measure is the time during which an input cue and a reference cue are
// both shown; a split costs a penalty, so it is taken only where it clearly
// wins. When too little of the input lies over the reference even at the
// best timing, the result says it does not match, so a wrong sync is never
// passed off as one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "timing/Retime.h"
#include "timing/TimeSpan.h"

namespace carvelin::timing {

// A frame-rate change the sync considers: the ratio times are multiplied
// by, and the two rates as the report names them (empty for 1).
struct SyncRatio {
  Ratio ratio;
  std::string_view from;
  std::string_view to;
};

// 1; 25/24 and 24/25; 1001/1000 and 1000/1001 (24 against 23.976, and 30
// against 29.97); 25·1001/24000 and its inverse (25 against 23.976).
inline constexpr SyncRatio kSyncRatios[] = {
    {{1, 1}, "", ""},
    {{25, 24}, "25", "24"},
    {{24, 25}, "24", "25"},
    {{1001, 1000}, "24", "23.976"},
    {{1000, 1001}, "23.976", "24"},
    {{1001, 960}, "25", "23.976"},
    {{960, 1001}, "23.976", "25"},
};

struct SyncOptions {
  // Offsets are looked for within ±this: twice the ten minutes that
  // releases of one film are seen to differ by at their start (a recording
  // with adverts before it), while a search over the whole film would let
  // chance find more.
  std::int64_t maxOffset = 20 * 60 * 1000;
  // At most this many splits (so pieces one more).
  int maxSplits = 3;
  // What a split costs, in milliseconds of shared time: more than chance
  // lets a stretch of a few dozen cues gain at some other offset.
  std::int64_t splitPenalty = 25'000;
  // How far the share, less what the splits cost, must rise from what chance
  // gives towards all of it for a match, for an input of a thousand cues or
  // more; fewer cues must rise further (see ExcessNeeded). Measured on
  // generated film-length pairs: an unrelated reference reached at most 0.31
  // of the way, a true one at least 0.67.
  double minExcess = 0.5;
  // For a reference of speech: the pieces are chosen, and each offset set
  // to within a few tens of ms before shared time refines it, by how the
  // cues' starts meet the starts of speech after a pause; shared time alone
  // is flat over as much as a cue outlasts its line. A split then costs
  // onsetSplitPenalty in what a start gains on an onset (kOnsetReach in
  // timing/Onsets.h, 250, for one met exactly): four lines' starts.
  bool alignOnsets = false;
  std::int64_t onsetSplitPenalty = 4 * 250;
};

// Fewer cues than this are never synced: a couple of minutes of dialogue
// lies well over some stretch of any film where lines follow each other
// closely (forced captions alone, a fragment).
inline constexpr std::size_t kFewestCues = 50;

enum class SyncStatus {
  kMatched,          // timing holds the best timing, and it is clearly a match
  kNoMatch,          // timing holds the best timing, too little lies over the reference
  kTooFewCues,       // timing holds the best timing, but the input has fewer than kFewestCues cues
  kTooLittleOfFilm,  // timing holds the best timing, but the cues cover too little of the
                     // film's speech (forced captions alone): speech references only
  kNoInputTime,      // the input shows nothing (no cue with start < end)
  kNoReferenceTime,  // the reference shows nothing
  kOutOfMemory,
};

// What the reference was: another subtitle's cues, or the speech found in a
// film's sound track. The report names it, and the rule of confidence
// differs (see SpeechSync.h).
enum class ReferenceKind { kCues, kSpeech };

struct SyncResult {
  SyncStatus status = SyncStatus::kNoReferenceTime;
  ReferenceKind reference = ReferenceKind::kCues;
  // The ratio (one of kSyncRatios) and the pieces; the first piece's from
  // is the smallest 64-bit value, each later one the start, after the
  // ratio, of the first cue it moves.
  PiecewiseTiming timing;
  // Index of the ratio in kSyncRatios.
  std::size_t ratioIndex = 0;
  // The input's cue time after the ratio, and how much of it lies over a
  // reference cue after the timing (milliseconds).
  std::int64_t inputTime = 0;
  std::int64_t sharedTime = 0;
  // The input's cues as the measure counts them (overlapping ones as one).
  std::size_t cues = 0;
  // The share chance gives: the part of the reference's running time (its
  // first start to its last end) that its cues cover.
  double chance = 0;
  // The share a match needs: chance, the excess asked for (more for few
  // cues) of the rest, and what the splits cost; for speech, see
  // SpeechSync.h.
  double shareNeeded = 1;
  // For speech: the best share at any offset of the whole timing more than
  // a couple of seconds from it, and the input's cue time against the time
  // the film's speech takes.
  double rivalShare = 0;
  double speechCovered = 0;
  double speechCoveredNeeded = 0;

  // sharedTime / inputTime, 0 when there is no input time.
  [[nodiscard]] double Share() const noexcept {
    return inputTime > 0 ? static_cast<double>(sharedTime) / static_cast<double>(inputTime) : 0;
  }
};

// The best timing of input over reference (both cue times in milliseconds,
// in any order; a span with end <= start shows nothing). Runs in time
// linear in the cues and n log n in the running time for each ratio. Never
// throws.
[[nodiscard]] SyncResult SyncToReference(std::span<const TimeSpan> input,
                                         std::span<const TimeSpan> reference,
                                         const SyncOptions& options = {}) noexcept;

}  // namespace carvelin::timing
