// How sure a sync to a film's speech is, on speech made from a film's cue
// times: each line's voice starts a little after its cue and stops well
// before it ends, as captions outlast the speech under them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "FilmTimings.h"
#include "timing/SpeechSync.h"

namespace carvelin::timing {
namespace {

using testing::MakeFilm;
using testing::MakePair;
using testing::PairSpec;
using testing::Random;

std::vector<TimeSpan> SpeechOf(const std::vector<TimeSpan>& cues) {
  std::vector<TimeSpan> speech;
  for (const TimeSpan& cue : cues) {
    if (cue.end - cue.start > 1200) speech.push_back({cue.start + 250, cue.end - 700});
  }
  return speech;
}

std::vector<TimeSpan> Moved(const std::vector<TimeSpan>& cues, std::int64_t offset) {
  std::vector<TimeSpan> moved;
  for (const TimeSpan& cue : cues) moved.push_back({cue.start + offset, cue.end + offset});
  return moved;
}

TEST(SyncToSpeech, TakesTheFilmsOwnCuesAndRefusesOtherSpeech) {
  Random random(28);
  const std::vector<TimeSpan> film = MakeFilm(400, random);
  const std::vector<TimeSpan> speech = SpeechOf(film);

  const SyncResult own = SyncToSpeech(Moved(film, -42'000), speech);
  EXPECT_EQ(own.status, SyncStatus::kMatched);
  EXPECT_EQ(own.reference, ReferenceKind::kSpeech);
  ASSERT_EQ(own.timing.pieces.size(), 1u);
  EXPECT_NEAR(static_cast<double>(own.timing.pieces[0].offset), 42'000, 300);
  EXPECT_GE(own.Share(), own.shareNeeded);

  const SyncResult other = SyncToSpeech(testing::Shuffled(film, random), speech);
  EXPECT_EQ(other.status, SyncStatus::kNoMatch);
  EXPECT_LT(other.Share(), other.shareNeeded);
}

// Split releases against speech that leaves the last part of each cue
// silent: shared time is then the same over a second of offsets, and only
// where lines start tells a piece's true offset, and where it begins, from
// its neighbours'.
TEST(SyncToSpeech, LaysEachPieceOfASplitReleaseOnTheStartsOfItsLines) {
  const struct {
    std::uint64_t seed;
    PairSpec spec;
  } cases[] = {
      {1, {.ratioIndex = 0, .offset = -200'000, .splits = 1, .jitter = 0}},
      {2, {.ratioIndex = 3, .offset = 75'000, .splits = 1, .jitter = 0}},
      {3, {.ratioIndex = 2, .offset = 12'000, .splits = 2, .jitter = 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seed);
    Random random(c.seed);
    const testing::Pair pair = MakePair(MakeFilm(600, random), c.spec, random);
    // Each line's voice starts 40 ms into its cue and lasts 70% of it.
    std::vector<TimeSpan> speech;
    for (const TimeSpan& cue : pair.reference) {
      speech.push_back({cue.start + 40, cue.start + 40 + (cue.end - cue.start) * 70 / 100});
    }
    const SyncResult result = SyncToSpeech(pair.input, speech);
    EXPECT_EQ(result.status, SyncStatus::kMatched);
    EXPECT_EQ(result.timing.pieces.size(), pair.timing.pieces.size());
    std::vector<std::int64_t> errors;
    for (std::size_t i = 0; i < pair.input.size(); ++i) {
      errors.push_back(
          std::abs(ApplyTiming(pair.input[i], result.timing).start - pair.truth[i].start));
    }
    std::sort(errors.begin(), errors.end());
    const auto close =
        std::count_if(errors.begin(), errors.end(), [](std::int64_t e) { return e <= 200; });
    EXPECT_GE(static_cast<double>(close), 0.9 * static_cast<double>(errors.size()))
        << "median error " << errors[errors.size() / 2] << " ms";
  }
}

// Pieces of a long input may each be laid over the same short film: what
// they share with its speech counts once, so four films' worth of cues do
// not match one film however well each quarter fits.
TEST(SyncToSpeech, ALongInputPiledOntoAShortFilmGainsNothing) {
  Random random(7);
  const std::vector<TimeSpan> film = MakeFilm(150, random);
  std::vector<TimeSpan> piled;
  for (int copy = 0; copy < 4; ++copy) {
    for (const TimeSpan& cue : Moved(film, copy * (film.back().end + 60'000))) {
      piled.push_back(cue);
    }
  }
  const SyncResult result = SyncToSpeech(piled, SpeechOf(film));
  EXPECT_NE(result.status, SyncStatus::kMatched);
  EXPECT_LE(result.Share(), 0.3);
}

TEST(SyncToSpeech, CuesCoveringLittleOfTheSpeechAreRefused) {
  Random random(3);
  const std::vector<TimeSpan> film = MakeFilm(400, random);
  // Signs and songs: a tenth of a second of each of the first 80 lines.
  std::vector<TimeSpan> signs;
  for (std::size_t i = 0; i < 80; ++i) signs.push_back({film[i].start, film[i].start + 400});
  const SyncResult result = SyncToSpeech(signs, SpeechOf(film));
  EXPECT_EQ(result.status, SyncStatus::kTooLittleOfFilm);
  EXPECT_LT(result.speechCovered, 0.25);
}

}  // namespace
}  // namespace carvelin::timing
