// The sync on generated film-length pairs: a reference, and an input that
// another release of the same film would give (its cues moved by a known
// offset, frame-rate ratio and splits, a tenth of the cues missing on each
// side, every time jittered by up to 150 ms). After the sync nearly every
// input cue must lie where it belongs; a reference of another film must be
// refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "FilmTimings.h"
#include "timing/Sync.h"

namespace carvelin::timing {
namespace {

using testing::MakeFilm;
using testing::MakePair;
using testing::PairSpec;
using testing::Random;

// A two-hour film, as the cues of a feature film run.
constexpr std::size_t kFilmCues = 2000;

struct SyncCase {
  const char* name;
  std::size_t ratioIndex;
  std::int64_t offset;
  int splits;
  std::uint64_t seed;
};

const SyncCase kCases[] = {
    {"SameRateFourMinutesLater", 0, 240'000, 0, 1},
    {"SameRateTenMinutesEarlier", 0, -600'000, 0, 2},
    {"SameRateTwoSplits", 0, 12'345, 2, 3},
    {"PalOnFilmRateTenMinutesLaterASplit", 5, 600'000, 1, 4},
    {"FilmRateOnPalTwoSplits", 6, -312'500, 2, 5},
    {"TwentyFiveOnTwentyFourASplit", 1, 95'250, 1, 6},
    {"TwentyFourOnTwentyFiveTwoSplits", 2, -47'125, 2, 7},
    {"TwentyFourOnNtscFilmRate", 3, 1'500, 0, 8},
    {"NtscFilmRateOnTwentyFourTwoSplits", 4, -480'000, 2, 9},
    {"NtscFilmRateOnTwentyFourTenMinutesLater", 4, 599'999, 1, 10},
};

class GeneratedPairSync : public ::testing::TestWithParam<SyncCase> {};

TEST_P(GeneratedPairSync, FindsTheRatioThePiecesAndPutsTheCuesBackWithin100Ms) {
  const SyncCase& c = GetParam();
  Random random(c.seed);
  const std::vector<TimeSpan> film = MakeFilm(kFilmCues, random);
  PairSpec spec;
  spec.ratioIndex = c.ratioIndex;
  spec.offset = c.offset;
  spec.splits = c.splits;
  const testing::Pair pair = MakePair(film, spec, random);

  const SyncResult result = SyncToReference(pair.input, pair.reference);
  EXPECT_EQ(result.status, SyncStatus::kMatched);
  EXPECT_EQ(result.ratioIndex, c.ratioIndex);
  EXPECT_EQ(result.timing.pieces.size(), static_cast<std::size_t>(c.splits) + 1);
  EXPECT_GE(result.Share(), result.shareNeeded);

  std::size_t inPlace = 0;
  for (std::size_t i = 0; i < pair.input.size(); ++i) {
    const TimeSpan synced = ApplyTiming(pair.input[i], result.timing);
    if (std::llabs(synced.start - pair.truth[i].start) <= 100 &&
        std::llabs(synced.end - pair.truth[i].end) <= 100) {
      ++inPlace;
    }
  }
  EXPECT_GE(static_cast<double>(inPlace), 0.95 * static_cast<double>(pair.input.size()))
      << inPlace << " of " << pair.input.size() << " cues within 100 ms";
}

INSTANTIATE_TEST_SUITE_P(Films, GeneratedPairSync, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SyncCase>& row) {
                           return std::string(row.param.name);
                         });

struct UnrelatedCase {
  const char* name;
  std::size_t inputCues;
  bool shuffled;  // the same film's lengths and gaps in another order
  std::uint64_t seed;
};

const UnrelatedCase kUnrelated[] = {
    {"AnotherFilm", kFilmCues, false, 21},
    {"AShortFilmAgainstAnotherFilm", 600, false, 22},
    {"TheSameFilmShuffled", kFilmCues, true, 23},
    {"AnEpisodeAgainstAnotherFilm", 300, false, 24},
    {"TenMinutesOfCuesAgainstAnotherFilm", 120, false, 25},
    {"TenMinutesOfCuesAgainstTheirFilmShuffled", 120, true, 26},
};

class UnrelatedReference : public ::testing::TestWithParam<UnrelatedCase> {};

TEST_P(UnrelatedReference, IsRefusedWithTheShareBelowWhatIsNeeded) {
  const UnrelatedCase& c = GetParam();
  Random random(c.seed);
  const std::vector<TimeSpan> film = MakeFilm(c.inputCues, random);
  PairSpec spec;
  spec.ratioIndex = static_cast<std::size_t>(c.seed % 7);
  spec.offset = 30'000;
  spec.splits = 1;
  const testing::Pair mine = MakePair(film, spec, random);
  const std::vector<TimeSpan> other = c.shuffled
                                          ? testing::Shuffled(MakeFilm(kFilmCues, random), random)
                                          : MakeFilm(kFilmCues, random);
  const testing::Pair theirs = MakePair(other, spec, random);

  const SyncResult result = SyncToReference(mine.input, theirs.reference);
  EXPECT_EQ(result.status, SyncStatus::kNoMatch);
  EXPECT_LT(result.Share(), result.shareNeeded);
  EXPECT_GT(result.chance, 0.3);
}

INSTANTIATE_TEST_SUITE_P(Films, UnrelatedReference, ::testing::ValuesIn(kUnrelated),
                         [](const ::testing::TestParamInfo<UnrelatedCase>& row) {
                           return std::string(row.param.name);
                         });

TEST(SyncToReference, RefusesAFewDozenCuesEvenWhereTheyFit) {
  // Forced captions alone, or a fragment: a few minutes of lines lie well
  // over some stretch of any film where lines follow each other closely.
  Random random(27);
  const std::vector<TimeSpan> film = MakeFilm(kFilmCues, random);
  const std::vector<TimeSpan> fragment(film.begin() + 700, film.begin() + 745);
  const SyncResult result = SyncToReference(fragment, film);
  EXPECT_EQ(result.status, SyncStatus::kTooFewCues);
  EXPECT_EQ(result.cues, 45u);
}

TEST(SyncToReference, TellsWhenEitherSideShowsNothing) {
  const std::vector<TimeSpan> some = {{1000, 2000}, {3000, 4000}};
  const std::vector<TimeSpan> nothing = {{5000, 5000}, {7000, 6000}};
  EXPECT_EQ(SyncToReference({}, some).status, SyncStatus::kNoInputTime);
  EXPECT_EQ(SyncToReference(nothing, some).status, SyncStatus::kNoInputTime);
  EXPECT_EQ(SyncToReference(some, {}).status, SyncStatus::kNoReferenceTime);
  EXPECT_EQ(SyncToReference(some, nothing).status, SyncStatus::kNoReferenceTime);
}

TEST(SyncToReference, StaysSoundOnTimesFarApartAndAtTheLimits) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  Random random(32);
  const std::vector<TimeSpan> film = MakeFilm(300, random);
  // Times a file's hours can give: the extremes, and a cue three hundred
  // years after the others, which no sampling may stretch out to.
  std::vector<TimeSpan> odd = film;
  odd.insert(odd.end(), {{kMin, kMax},
                         {kMax - 1, kMax},
                         {kMin, kMin + 1},
                         {-5000, -4000},
                         {10'000'000'000'000, 10'000'000'000'100},
                         {900'000'000'000, 900'000'001'000}});
  for (const auto& [input, reference] :
       {std::pair{odd, film}, std::pair{film, odd}, std::pair{odd, odd}}) {
    const SyncResult result = SyncToReference(input, reference);
    EXPECT_NE(result.status, SyncStatus::kOutOfMemory);
    EXPECT_LE(result.sharedTime, result.inputTime);
  }
  const SyncResult limits = SyncToReference(std::vector<TimeSpan>{{kMin, kMax}}, film);
  EXPECT_EQ(limits.status, SyncStatus::kNoInputTime);
}

TEST(SyncToReference, TakesCuesInAnyOrderAndCountsOverlappingOnesOnce) {
  Random random(31);
  std::vector<TimeSpan> film = MakeFilm(600, random);
  std::vector<TimeSpan> input;
  for (const TimeSpan& span : film) input.push_back({span.start - 7'250, span.end - 7'250});
  // Every cue twice, and backwards: the same time is shown.
  std::vector<TimeSpan> doubled(input.rbegin(), input.rend());
  doubled.insert(doubled.end(), input.begin(), input.end());
  const SyncResult once = SyncToReference(input, film);
  const SyncResult twice = SyncToReference(doubled, film);
  ASSERT_EQ(once.status, SyncStatus::kMatched);
  ASSERT_EQ(once.timing.pieces.size(), 1u);
  EXPECT_EQ(once.timing.pieces[0].offset, 7'250);
  EXPECT_EQ(once.sharedTime, once.inputTime);
  EXPECT_EQ(twice.timing.pieces, once.timing.pieces);
  EXPECT_EQ(twice.inputTime, once.inputTime);
}

}  // namespace
}  // namespace carvelin::timing
