// How sure a sync to a film's speech is: on films of carvelin-make-films,
// each film's own cues moved as another release would have them (offsets,
// frame-rate ratios, a split, a tenth of the cues dropped) beside cues of
// other speech, music alone and a dozen forced captions, one line a case:
// the share of the cue time over speech, the best share at any offset more
// than two seconds away, how far the first stands above it, the cue time
// against the speech's, the status, and for true cases how many cues start
// within 200 ms of their true time and the median error.
//
//   carvelin-speech-sync-table DATADIR FILMSDIR [DATADIR FILMSDIR]...
//       (each FILMSDIR made by carvelin-make-films from DATADIR)
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "CueTimes.h"
#include "OtherRelease.h"
#include "media/SpeechSpans.h"
#include "timing/Retime.h"
#include "timing/SpeechSync.h"

namespace {

using carvelin::timing::TimeSpan;
namespace timing = carvelin::timing;

std::vector<TimeSpan> Speech(const std::string& film) {
  const auto result = carvelin::media::ReadSpeechSpans(film, {});
  std::vector<TimeSpan> spans;
  if (result.status != carvelin::media::SoundTrackStatus::kDecoded) {
    std::fprintf(stderr, "%s: %s\n", film.c_str(), result.error.c_str());
    std::exit(1);
  }
  for (const auto& s : result.spans) spans.push_back({s.start, s.end});
  return spans;
}

struct Move {
  std::size_t ratio;
  std::int64_t offset;
  // Added to the offset of the second half: never above 0, since the other
  // release then held that much more before it (a cut that removed footage
  // would remove its lines too).
  std::int64_t split;
};

constexpr Move kMoves[] = {
    {0, 37'500, 0},  {2, -90'000, 0}, {5, 300'000, 0},      {4, -300'000, 0},       {1, 4'000, 0},
    {3, 150'000, 0}, {6, -12'345, 0}, {0, 12'000, -31'200}, {0, -200'000, -45'000},
};

const char* StatusName(timing::SyncStatus status) {
  switch (status) {
    case timing::SyncStatus::kMatched:
      return "matched";
    case timing::SyncStatus::kNoMatch:
      return "no-match";
    case timing::SyncStatus::kTooFewCues:
      return "too-few";
    case timing::SyncStatus::kTooLittleOfFilm:
      return "too-little";
    default:
      return "other";
  }
}

void Line(const std::string& kind, const std::string& film, const std::string& cues,
          const std::string& move, const timing::SyncResult& r, const std::vector<TimeSpan>* input,
          const std::vector<TimeSpan>* expected) {
  std::printf(
      "%-6s %-28s %-24s %-22s share %.3f rival %.3f above %+.3f covered %.2f splits %zu %-10s",
      kind.c_str(), film.c_str(), cues.c_str(), move.c_str(), r.Share(), r.rivalShare,
      r.Share() - r.rivalShare, r.speechCovered,
      r.timing.pieces.empty() ? 0 : r.timing.pieces.size() - 1, StatusName(r.status));
  if (input) {
    std::vector<TimeSpan> synced;
    for (const TimeSpan& cue : *input) synced.push_back(timing::ApplyTiming(cue, r.timing));
    const auto errors = carvelin::media::testing::StartErrorsOf(synced, *expected);
    std::printf(" within200 %.2f median %lld ms",
                static_cast<double>(errors.within200ms) / static_cast<double>(errors.cues),
                static_cast<long long>(errors.medianMs));
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    std::fprintf(stderr,
                 "usage: carvelin-speech-sync-table DATADIR FILMSDIR [DATADIR FILMSDIR]...\n");
    return 2;
  }
  struct Film {
    std::string name;
    std::string cuesName;
    std::vector<TimeSpan> speech;
    std::vector<TimeSpan> cues;
  };
  std::vector<Film> films;
  std::vector<std::pair<std::string, std::vector<TimeSpan>>> beds;
  for (int a = 1; a + 1 < argc; a += 2) {
    const std::string data = argv[a];
    const std::string dir = argv[a + 1];
    const std::vector<TimeSpan> english =
        carvelin::media::testing::ReadCueTimes(data + "/english-film.srt");
    const std::vector<TimeSpan> korean =
        carvelin::media::testing::ReadCueTimes(data + "/korean-film.srt");
    for (const char* f : {"english-aac.mp4", "english-opus.mkv"}) {
      films.push_back({dir + "/" + f, data + "/english-film.srt", Speech(dir + "/" + f), english});
    }
    for (const char* f : {"korean-ac3.mkv", "korean-aac.mp4"}) {
      films.push_back({dir + "/" + f, data + "/korean-film.srt", Speech(dir + "/" + f), korean});
    }
    beds.push_back({dir + "/bed-opus.mkv", Speech(dir + "/bed-opus.mkv")});
  }
  const auto shortName = [](const std::string& path) {
    const auto cut = path.rfind('/', path.rfind('/') - 1);
    return path.substr(cut + 1);
  };
  for (const Film& film : films) {
    for (const Move& move : kMoves) {
      const auto other = carvelin::media::testing::AsOtherRelease(
          film.cues, timing::kSyncRatios[move.ratio].ratio, move.offset, move.split);
      const auto r = timing::SyncToSpeech(other.cues, film.speech);
      const std::string name = std::to_string(move.ratio) + "/" + std::to_string(move.offset) +
                               "/" + std::to_string(move.split);
      Line("true", shortName(film.name), shortName(film.cuesName), name, r, &other.cues,
           &other.expected);
    }
    // A dozen forced captions, moved.
    std::vector<TimeSpan> forced(film.cues.begin() + 20, film.cues.begin() + 32);
    for (TimeSpan& s : forced) s = {s.start - 30'000, s.end - 30'000};
    Line("forced", shortName(film.name), shortName(film.cuesName), "12 cues",
         timing::SyncToSpeech(forced, film.speech), nullptr, nullptr);
  }
  // Cues of other speech: every cue set over every film not spoken from it.
  std::map<std::string, std::vector<TimeSpan>> cueSets;
  for (const Film& film : films) cueSets[film.cuesName] = film.cues;
  for (const Film& film : films) {
    for (const auto& [name, cues] : cueSets) {
      if (name == film.cuesName) continue;
      for (const std::int64_t offset : {0, 20'000}) {
        std::vector<TimeSpan> input;
        for (const TimeSpan& s : cues) input.push_back({s.start + offset, s.end + offset});
        Line("other", shortName(film.name), shortName(name), std::to_string(offset),
             timing::SyncToSpeech(input, film.speech), nullptr, nullptr);
      }
    }
  }
  for (const auto& [bed, speech] : beds) {
    for (const auto& [name, cues] : cueSets) {
      Line("music", shortName(bed), shortName(name), "0", timing::SyncToSpeech(cues, speech),
           nullptr, nullptr);
    }
  }
  return 0;
}
