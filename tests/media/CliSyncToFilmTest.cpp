// carvelin-cli --sync-to with a film: another release's captions come back
// to the speech, the report says so, and a file the film does not match,
// forced captions alone, or a dry run write nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CueTimes.h"
#include "OtherRelease.h"
#include "cli/CliMain.h"
#include "platform/PathRules.h"
#include "support/TempFolder.h"

namespace carvelin {
namespace {

const std::string kFilms = CARVELIN_FILMS_DIR;
const std::string kData = CARVELIN_MEDIA_DATA_DIR;

using timing::TimeSpan;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string Clock(std::int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld,%03lld",
                static_cast<long long>(ms / 3'600'000), static_cast<long long>(ms / 60'000 % 60),
                static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
  return text;
}

// A SubRip file of the cues at times, each with a line of text.
std::string SubRip(const std::vector<TimeSpan>& times) {
  std::string text;
  for (std::size_t i = 0; i < times.size(); ++i) {
    text += std::to_string(i + 1) + "\r\n" + Clock(times[i].start) + " --> " + Clock(times[i].end) +
            "\r\nline " + std::to_string(i) + "\r\n\r\n";
  }
  return text;
}

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

CliRun Cli(const std::vector<std::string>& args) {
  std::vector<std::u16string> argv;
  for (const std::string& arg : args) argv.push_back(PathToText(arg));
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunCli(argv, out, err);
  return {status, out.str(), err.str()};
}

class CliSyncToFilm : public ::testing::Test {
 protected:
  testing::TempFolder folder;
  std::string Path(const std::string& name) const { return (folder / name).string(); }
};

// Other releases of the English film, each lacking a tenth of its cues: one
// of 25 fps captions on the 24 fps film (so times run 24/25 as fast), 90 s
// later; one cut differently, 200 s earlier up to its middle line and 245 s
// earlier from there.
TEST_F(CliSyncToFilm, BringsAnotherReleaseBackToTheSpeechAndSaysSo) {
  const std::vector<TimeSpan> truth = media::testing::ReadCueTimes(kData + "/english-film.srt");
  ASSERT_GE(truth.size(), 90u);
  const struct {
    const char* name;
    // With offset (more by split from the middle line on), brings the
    // release back to the true times.
    timing::Ratio back;
    std::int64_t offset;
    std::int64_t split;
    const char* told;  // what the report says of the timing
  } releases[] = {
      {"25 fps", {24, 25}, -82'800, 0, ", 24\u219225 fps, "},
      {"cut", {1, 1}, -200'000, -45'000, ", a split at "},
  };
  for (const auto& release : releases) {
    const media::testing::OtherRelease other =
        media::testing::AsOtherRelease(truth, release.back, release.offset, release.split);
    folder.Write("Movie.srt", SubRip(other.cues));
    for (const char* film : {"english-aac.mp4", "english-opus-named.srt"}) {
      SCOPED_TRACE(std::string(release.name) + " on " + film);
      const CliRun run =
          Cli({"--sync-to=" + kFilms + "/" + film, "-o", Path("out"), Path("Movie.srt")});
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_NE(run.err.find(std::string("Movie.srt: synced to ") + film + ": "), std::string::npos)
          << run.err;
      EXPECT_NE(run.err.find(release.told), std::string::npos) << run.err;
      EXPECT_NE(run.err.find("of its cue time over speech\n"), std::string::npos) << run.err;
      const std::vector<TimeSpan> synced = media::testing::ReadCueTimes(Path("out/Movie.UTF8.srt"));
      ASSERT_EQ(synced.size(), other.expected.size());
      const media::testing::StartErrors errors =
          media::testing::StartErrorsOf(synced, other.expected);
      EXPECT_GE(static_cast<double>(errors.within200ms), 0.9 * static_cast<double>(errors.cues))
          << "median error " << errors.medianMs << " ms";
      std::filesystem::remove_all(Path("out"));
    }
  }
}

TEST_F(CliSyncToFilm, WritesNothingWhereTheFilmDoesNotMatchOrOnADryRun) {
  const std::string korean = ReadAll(kData + "/korean-film.srt");
  folder.Write("Other.srt", korean);
  const std::vector<TimeSpan> english = media::testing::ReadCueTimes(kData + "/english-film.srt");
  folder.Write("Forced.srt", SubRip({english.begin() + 20, english.begin() + 32}));
  folder.Write("Movie.srt", SubRip(english));
  const std::string film = "--sync-to=" + kFilms + "/english-aac.mp4";

  CliRun run = Cli({film, "-o", Path("out"), Path("Other.srt"), Path("Forced.srt")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Other.srt: does not match the film's speech: at best "),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("Forced.srt: too few cues to sync: 12, at least 50 needed"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(Path("out/Other.UTF8.srt")));
  EXPECT_FALSE(std::filesystem::exists(Path("out/Forced.UTF8.srt")));

  run = Cli({film, "-n", Path("Movie.srt")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Movie.srt: synced to english-aac.mp4: "), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(Path("Movie.UTF8.srt")));
}

TEST_F(CliSyncToFilm, SoundTrackChoiceAndFilmsThatCannotServe) {
  folder.Write("Movie.srt", ReadAll(kData + "/english-film.srt"));
  // The speech is the second sound track; the first is music alone.
  CliRun run =
      Cli({"--sync-to=" + kFilms + "/two-tracks.mkv", "--sync-audio=1", "-n", Path("Movie.srt")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("synced to two-tracks.mkv: "), std::string::npos) << run.err;
  run = Cli({"--sync-to=" + kFilms + "/two-tracks.mkv", Path("Movie.srt")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Movie.srt: no speech found in the film's sound track"), std::string::npos)
      << run.err;
  const struct {
    std::vector<std::string> args;
    std::string err;
  } refused[] = {
      {{"--sync-to=" + kFilms + "/two-tracks.mkv", "--sync-audio=2"}, "has no sound track 2"},
      {{"--sync-to=" + kFilms + "/no-sound.mkv"}, "no-sound.mkv: has no sound track"},
      {{"--sync-to=" + kFilms + "/english-aac.mp4", "--sync-audio=x"},
       "--sync-audio: invalid sound track 'x'"},
  };
  for (const auto& c : refused) {
    std::vector<std::string> args = c.args;
    args.push_back(Path("Movie.srt"));
    run = Cli(args);
    EXPECT_EQ(run.status, 2) << c.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(Path("Movie.UTF8.srt")));
  }
}

}  // namespace
}  // namespace carvelin
