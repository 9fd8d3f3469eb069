/*
 * Checks the sound track decoder against the made films and against files broken or built on
 * purpose. Lengths are compared with the truth file beside each film or with a decode of the
 * undamaged one, at the detector's sample rate. The decoder hands samples to a sink in chunks and
 * reports a status, an error text and a sample count, and the tests look at these. The films must
 * have been made beforehand in the directory given at build time; some tests add directories of
 * their own there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "FilmTruth.h"
#include "media/SoundTrack.h"
#include "speech/SpeechSpan.h"

namespace carvelin::media {
namespace {

namespace fs = std::filesystem;

const std::string kFilms = CARVELIN_FILMS_DIR;

// Throws the samples away and keeps asking for more, for tests that need only the result's status,
// error and sample count.
SoundTrackResult Decode(const std::string& path, std::optional<int> stream = {}) {
  return DecodeSoundTrack(path, stream, speech::kSampleRate,
                          [](std::span<const float>) { return true; });
}

TEST(SoundTrack, DecodesEveryContainerAndCodecToItsLengthAtTheDetectorsRate) {
  const struct {
    const char* film;
    const char* truth;
    std::optional<int> stream;
  } films[] = {
      {"english-aac.mp4", "english", {}},         // AAC, 48 kHz stereo
      {"english-opus.mkv", "english", {}},        // Opus in Matroska
      {"korean-ac3.mkv", "korean", {}},           // AC-3 5.1
      {"korean-aac.mp4", "korean", {}},           // AAC, 44.1 kHz
      {"korean-opus.mp4", "korean", {}},          // Opus in MP4
      {"two-tracks.mkv", "english", 1},           // the second of two tracks
      {"two-tracks.mkv", "english-bed", 0},       // and the first
      {"english-opus-named.srt", "english", {}},  // known by its content, not its name
  };
  for (const auto& f : films) {
    const auto result = Decode(kFilms + "/" + f.film, f.stream);
    ASSERT_EQ(result.status, SoundTrackStatus::kDecoded) << f.film << ": " << result.error;
    const auto truth = testing::ReadTruth(kFilms + "/" + f.truth + ".truth");
    // A truth file that could not be read gives a length of 0; stopping here tells that apart from
    // a wrong decode.
    ASSERT_GT(truth.lengthMs, 0);
    // Encoders pad a frame or so at either end.
    EXPECT_NEAR(static_cast<double>(result.samples) * 1000 / speech::kSampleRate,
                static_cast<double>(truth.lengthMs), 100)
        << f.film;
  }
}

TEST(SoundTrack, LeadsATrackThatStartsLateWithSilence) {
  // -1 stands for no sound heard yet. seen runs on across chunks, so the position found counts
  // from the start of the track and not of a chunk. The film's background noise begins with its
  // first sample, so the first one that is not zero marks where the track sets in.
  std::int64_t leadingSilence = -1;
  std::int64_t seen = 0;
  const auto result = DecodeSoundTrack(kFilms + "/english-late.mkv", {}, speech::kSampleRate,
                                       [&](std::span<const float> samples) {
                                         for (float s : samples) {
                                           if (leadingSilence < 0 && s != 0) leadingSilence = seen;
                                           ++seen;
                                         }
                                         return true;
                                       });
  ASSERT_EQ(result.status, SoundTrackStatus::kDecoded) << result.error;
  // Two seconds, give or take 20 ms.
  EXPECT_NEAR(static_cast<double>(leadingSilence), 2.0 * speech::kSampleRate,
              0.02 * speech::kSampleRate);
}

TEST(SoundTrack, StopsWhenTheSinkHasHadEnough) {
  int chunks = 0;
  // The sink accepts two chunks and refuses the third. Ending early at its wish still counts as
  // decoded, there must be no fourth call, and less than a second of sound may have been counted
  // by then.
  const auto result = DecodeSoundTrack(kFilms + "/english-opus.mkv", {}, speech::kSampleRate,
                                       [&](std::span<const float>) { return ++chunks < 3; });
  EXPECT_EQ(result.status, SoundTrackStatus::kDecoded);
  EXPECT_EQ(chunks, 3);
  EXPECT_LT(result.samples, speech::kSampleRate);
}

TEST(SoundTrack, SaysWhyAFileGivesNoSound) {
  const fs::path dir = fs::path(kFilms) / "not-films";
  fs::create_directories(dir);
  std::ofstream(dir / "bytes.bin", std::ios::binary) << std::string(4096, '\x01');
  const struct {
    std::string path;
    std::optional<int> stream;
    SoundTrackStatus status;
    const char* error;
  } cases[] = {
      {kFilms + "/no-sound.mkv", {}, SoundTrackStatus::kNoSoundTrack, "has no sound track"},
      {kFilms + "/two-tracks.mkv", 2, SoundTrackStatus::kNoSoundTrack,
       "has no sound track 2 (it has 2, counted from 0)"},
      {kFilms + "/two-tracks.mkv", -1, SoundTrackStatus::kNoSoundTrack,
       "has no sound track -1 (it has 2, counted from 0)"},
      {(dir / "bytes.bin").string(), {}, SoundTrackStatus::kNotMedia, "not a media file"},
      {(dir / "missing.mkv").string(),
       {},
       SoundTrackStatus::kNotMedia,
       "cannot be opened: No such file or directory"},
  };
  // The error texts are compared whole, so a change of wording in the decoder must be made here
  // too. A failure must also leave the sample count at 0.
  for (const auto& c : cases) {
    const auto result = Decode(c.path, c.stream);
    EXPECT_EQ(result.status, c.status) << c.path;
    EXPECT_EQ(result.error, c.error) << c.path;
    EXPECT_EQ(result.samples, 0) << c.path;
  }
}

// A film cut short (a download that stopped) gives the sound up to the cut;
// bytes damaged in the middle lose only the packets they fall in, and those
// are kept as silence, so the sound after them stays at its time.
TEST(SoundTrack, ReadsWhatADamagedFilmStillHolds) {
  const fs::path dir = fs::path(kFilms) / "damaged";
  fs::create_directories(dir);
  std::ifstream in(fs::path(kFilms) / "english-opus.mkv", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::ofstream(dir / "half.mkv", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  std::string damaged = bytes;
  // Starts a third of the way in, which leaves the beginning of the file whole, and changes every
  // seventh byte over a stretch of 20000. XOR with a value other than 0 alters each byte it
  // touches.
  for (std::size_t i = damaged.size() / 3; i < damaged.size() / 3 + 20000; i += 7)
    damaged[i] ^= 0x5A;
  std::ofstream(dir / "damaged.mkv", std::ios::binary) << damaged;

  // The yardstick for both damaged copies is the whole film's own decode, so padding by the
  // encoder plays no part.
  const auto full = Decode(kFilms + "/english-opus.mkv");
  const auto half = Decode((dir / "half.mkv").string());
  ASSERT_EQ(half.status, SoundTrackStatus::kDecoded) << half.error;
  // Half the bytes are only roughly half the time, hence the 5% of room.
  EXPECT_NEAR(static_cast<double>(half.samples), full.samples / 2.0, full.samples * 0.05);
  const auto hurt = Decode((dir / "damaged.mkv").string());
  ASSERT_EQ(hurt.status, SoundTrackStatus::kDecoded) << hurt.error;
  // Within 10 ms of the whole film: a dropped packet that was not replaced by silence would
  // shorten the track.
  EXPECT_NEAR(static_cast<double>(hurt.samples), static_cast<double>(full.samples),
              0.01 * speech::kSampleRate);
}

// A name is the file's name, never a URL; and a file whose format would
// have FFmpeg open others (a playlist, a list of parts) opens none of them.
TEST(SoundTrack, ReadsOnlyTheFileNamed) {
  const fs::path dir = fs::path(kFilms) / "only-the-file";
  fs::create_directories(dir);
  // Absolute, so that the lists below name a film that exists wherever they are read from. With a
  // path that led nowhere, the decode would fail for that reason and the test would show nothing.
  const fs::path film = fs::absolute(fs::path(kFilms) / "english-opus.mkv");
  // The colon makes the start of this name look like a protocol.
  fs::copy_file(film, dir / "http:film.mkv", fs::copy_options::overwrite_existing);
  EXPECT_EQ(Decode((dir / "http:film.mkv").string()).status, SoundTrackStatus::kDecoded);

  std::ofstream(dir / "parts.txt") << "ffconcat version 1.0\nfile '" << film.string() << "'\n";
  std::ofstream(dir / "list.m3u8") << "#EXTM3U\n#EXT-X-TARGETDURATION:300\n#EXTINF:300,\n"
                                   << film.string() << "\n#EXT-X-ENDLIST\n";
  for (const char* name : {"parts.txt", "list.m3u8"}) {
    // Which failure is reported is left open; decoding would mean that the film in the list had
    // been opened.
    EXPECT_NE(Decode((dir / name).string()).status, SoundTrackStatus::kDecoded) << name;
  }
}

}  // namespace
}  // namespace carvelin::media
