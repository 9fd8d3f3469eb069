// The speech spans as the reference of the sync: on every film, the film's
// own cues, moved as another release would have them, are brought back to
// their times and found sure; cues of other speech, music alone, a handful
// of forced captions, or a stretch too short for the film are refused.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CueTimes.h"
#include "OtherRelease.h"
#include "media/SpeechSpans.h"
#include "timing/Retime.h"
#include "timing/SpeechSync.h"

namespace carvelin::media {
namespace {

using timing::TimeSpan;

const std::string kFilms = CARVELIN_FILMS_DIR;
const std::string kData = CARVELIN_MEDIA_DATA_DIR;

// The speech of each film, read once for all the cases.
const std::vector<TimeSpan>& Speech(const std::string& film) {
  static std::map<std::string, std::vector<TimeSpan>> read;
  auto [at, added] = read.try_emplace(film);
  if (added) {
    const auto result = ReadSpeechSpans(kFilms + "/" + film, {});
    EXPECT_EQ(result.status, SoundTrackStatus::kDecoded) << film << ": " << result.error;
    for (const auto& s : result.spans) at->second.push_back({s.start, s.end});
  }
  return at->second;
}

TEST(SyncToSpeech, BringsAnotherReleasesCuesBackToTheSpeech) {
  const struct {
    const char* film;
    const char* cues;
  } films[] = {
      {"english-aac.mp4", "english-film.srt"}, {"english-opus.mkv", "english-film.srt"},
      {"korean-ac3.mkv", "korean-film.srt"},   {"korean-aac.mp4", "korean-film.srt"},
      {"korean-opus.mp4", "korean-film.srt"},
  };
  // The ratio (into kSyncRatios) and offset the input needs, and the extra
  // offset of its second half where the other release was cut differently
  // (there it held 31.2 s, or 45 s, more without a line, halfway through).
  const struct {
    std::size_t ratio;
    std::int64_t offset;
    std::int64_t split;
  } moves[] = {
      {0, 37'500, 0},   {2, -90'000, 0},      {5, 300'000, 0},
      {4, -300'000, 0}, {0, 12'000, -31'200}, {0, -200'000, -45'000},
  };
  for (const auto& f : films) {
    const std::vector<TimeSpan> truth = testing::ReadCueTimes(kData + "/" + f.cues);
    ASSERT_GE(truth.size(), 90u);
    for (const auto& m : moves) {
      const timing::Ratio ratio = timing::kSyncRatios[m.ratio].ratio;
      // A tenth of the cues missing; each other one moved so that the ratio
      // and the offset of its half bring it back.
      const testing::OtherRelease other = testing::AsOtherRelease(truth, ratio, m.offset, m.split);
      const auto result = timing::SyncToSpeech(other.cues, Speech(f.film));
      EXPECT_EQ(result.status, timing::SyncStatus::kMatched) << f.film << " " << m.offset;
      EXPECT_EQ(result.ratioIndex, m.ratio) << f.film << " " << m.offset;
      std::vector<TimeSpan> synced;
      for (const TimeSpan& cue : other.cues)
        synced.push_back(timing::ApplyTiming(cue, result.timing));
      const testing::StartErrors errors = testing::StartErrorsOf(synced, other.expected);
      EXPECT_GE(static_cast<double>(errors.within200ms), 0.9 * static_cast<double>(errors.cues))
          << f.film << " " << m.offset << ": median error " << errors.medianMs << " ms";
    }
  }
}

TEST(SyncToSpeech, RefusesOtherSpeechMusicAndForcedCaptions) {
  const std::vector<TimeSpan> english = testing::ReadCueTimes(kData + "/english-film.srt");
  const std::vector<TimeSpan> korean = testing::ReadCueTimes(kData + "/korean-film.srt");
  // The two films' lines come from neighbouring stretches of one film, so
  // their cues are as dense as each other's: only the fit tells them apart.
  EXPECT_EQ(timing::SyncToSpeech(english, Speech("korean-aac.mp4")).status,
            timing::SyncStatus::kNoMatch);
  EXPECT_EQ(timing::SyncToSpeech(korean, Speech("english-aac.mp4")).status,
            timing::SyncStatus::kNoMatch);
  EXPECT_EQ(timing::SyncToSpeech(english, Speech("bed-opus.mkv")).status,
            timing::SyncStatus::kNoReferenceTime);
  const std::vector<TimeSpan> forced(english.begin() + 20, english.begin() + 32);
  EXPECT_EQ(timing::SyncToSpeech(forced, Speech("english-aac.mp4")).status,
            timing::SyncStatus::kTooFewCues);
  // Enough cues for a sync, but signs and songs shown half a second each:
  // too little of the film's dialogue to tell where the rest belongs.
  std::vector<TimeSpan> signs;
  for (std::size_t i = 0; i < 60; ++i) signs.push_back({english[i].start, english[i].start + 500});
  EXPECT_EQ(timing::SyncToSpeech(signs, Speech("english-aac.mp4")).status,
            timing::SyncStatus::kTooLittleOfFilm);
}

}  // namespace
}  // namespace carvelin::media
