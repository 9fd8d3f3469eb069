// Film-length cue timings made from a real film's, and the pairs the sync
// is tried on: a reference, and an input that another release would give,
// moved by a known timing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "timing/Retime.h"
#include "timing/TimeSpan.h"

namespace carvelin::timing::testing {

// A small generator whose numbers are the same with every standard
// library (the standard distributions are not).
class Random {
 public:
  explicit Random(std::uint64_t seed) : m_state(seed * 2 + 1) {}
  // Uniform in [0, 1).
  double Unit();
  // Uniform in [low, high].
  std::int64_t Between(std::int64_t low, std::int64_t high);

 private:
  std::uint64_t m_state;
};

// cues cue times of a film: each cue's length and the gap before it drawn
// from the distributions of a real 97-minute film's SubRip file (1,332 cues,
// 67% of its running time under a cue), first cue at 1 s.
std::vector<TimeSpan> MakeFilm(std::size_t cues, Random& random);

// The same cue times in a random order of their lengths and gaps: a film of
// the same density that shares no timing with the first.
std::vector<TimeSpan> Shuffled(const std::vector<TimeSpan>& film, Random& random);

struct PairSpec {
  std::size_t ratioIndex = 0;  // into kSyncRatios: the ratio the input needs
  std::int64_t offset = 0;     // the first piece's offset
  int splits = 0;              // pieces of the input with offsets of their own
  double missing = 0.1;        // share of cues each side lacks
  std::int64_t jitter = 150;   // each time moved by up to ±jitter ms
};

struct Pair {
  std::vector<TimeSpan> reference;
  std::vector<TimeSpan> input;
  // For each input cue, the times it has in the reference's timeline.
  std::vector<TimeSpan> truth;
  // The timing that takes the input to the truth.
  PiecewiseTiming timing;
};

// The reference and an input made from film: each side lacks a share of the
// cues and has its times jittered on its own; the input's cues are moved so
// that spec's ratio and offsets bring them back, with splits between cues
// where one release holds a stretch (3 s to 2 min) the other lacks.
Pair MakePair(const std::vector<TimeSpan>& film, const PairSpec& spec, Random& random);

}  // namespace carvelin::timing::testing
