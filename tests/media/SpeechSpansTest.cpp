/*
 * Runs the whole path from film to speech spans and scores the result against the truth the films
 * were made with. Films with speech must reach set shares of agreement, tracks of background alone
 * must give almost nothing, and a film without sound must hand on the decoder's status and error.
 */
#include <gtest/gtest.h>

#include <string>

#include "FilmTruth.h"
#include "media/SpeechSpans.h"

namespace carvelin::media {
namespace {

const std::string kFilms = CARVELIN_FILMS_DIR;

// On every film: nine tenths of the speech time found, at most a tenth of
// the time away from speech taken for it, and the logo tune before the
// first line never a span of its own.
TEST(SpeechSpans, CoverTheSpeechOfEveryFilmAndLittleElse) {
  const struct {
    const char* film;
    const char* truth;
    std::optional<int> stream;
    std::int64_t delay;
  } films[] = {
      {"english-aac.mp4", "english", {}, 0},     {"english-opus.mkv", "english", {}, 0},
      {"korean-ac3.mkv", "korean", {}, 0},       {"korean-aac.mp4", "korean", {}, 0},
      {"korean-opus.mp4", "korean", {}, 0},      {"two-tracks.mkv", "english", 1, 0},
      {"english-late.mkv", "english", {}, 2000},
  };
  for (const auto& f : films) {
    const auto result = ReadSpeechSpans(kFilms + "/" + f.film, f.stream);
    ASSERT_EQ(result.status, SoundTrackStatus::kDecoded) << f.film << ": " << result.error;
    const auto truth =
        testing::Delayed(testing::ReadTruth(kFilms + "/" + f.truth + ".truth"), f.delay);
    ASSERT_FALSE(truth.speech.empty());
    const auto a = testing::Compare(result.spans, truth, result.trackMs);
    EXPECT_GE(a.recall, 0.9) << f.film;
    EXPECT_LE(a.falseShare, 0.1) << f.film;
    EXPECT_LE(a.longestInJingle, 500) << f.film;
    for (std::size_t i = 1; i < result.spans.size(); ++i) {
      // Spans must be sorted with a gap between neighbours, which the sums in Compare also rely
      // on.
      ASSERT_LT(result.spans[i - 1].end, result.spans[i].start) << f.film;
    }
  }
}

// Stream 0 of the two-track film is the background without speech.
TEST(SpeechSpans, FindNoneInMusicAndNoise) {
  for (const auto& [film, stream] :
       {std::pair<const char*, std::optional<int>>{"bed-opus.mkv", {}}, {"two-tracks.mkv", 0}}) {
    const auto result = ReadSpeechSpans(kFilms + "/" + film, stream);
    ASSERT_EQ(result.status, SoundTrackStatus::kDecoded) << film;
    std::int64_t detected = 0;
    for (const auto& s : result.spans) detected += s.end - s.start;
    // At most a hundredth of the track: 3 seconds in a track of 300.
    EXPECT_LE(detected, result.trackMs / 100) << film;
  }
}

TEST(SpeechSpans, PassOnWhyThereIsNoSound) {
  const auto result = ReadSpeechSpans(kFilms + "/no-sound.mkv", {});
  EXPECT_EQ(result.status, SoundTrackStatus::kNoSoundTrack);
  EXPECT_EQ(result.error, "has no sound track");
  EXPECT_TRUE(result.spans.empty());
}

}  // namespace
}  // namespace carvelin::media
