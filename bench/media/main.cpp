// The media input's speed and memory on long sound tracks: a 10-minute and
// a 2-hour film made by repeating a film of carvelin-make-films, decoded
// alone, decoded with speech marked, and beside them `ffmpeg -i FILM -vn -f
// null -` on the same file, run in turn so the machine's load falls on
// all alike; each figure is the fastest of three runs. Peak memory is each
// run's own, measured in a process of its own. The alignment is the sync of
// the film's cues, repeated as the film is, to the speech found, as
// carvelin-cli syncs to a film: with how sure it is.
//
//   carvelin-media-bench FILMSDIR DATADIR
//   carvelin-media-bench --one decode|speech FILM CUES.srt
//       (one run: seconds, peak KiB, and for speech the alignment's seconds
//       and cue count)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CueTimes.h"
#include "media/SoundTrack.h"
#include "media/SpeechSpans.h"
#include "speech/SpeechSpan.h"
#include "timing/SpeechSync.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

int RunOne(const char* what, const char* film, const char* cuesPath) {
  const auto start = Clock::now();
  if (std::strcmp(what, "decode") == 0) {
    const bool ok = carvelin::media::DecodeSoundTrack(film, {}, carvelin::speech::kSampleRate,
                                                      [](std::span<const float>) { return true; })
                        .status == carvelin::media::SoundTrackStatus::kDecoded;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%.3f %ld\n", seconds, PeakKiB());
    return ok ? 0 : 1;
  }
  const auto speech = carvelin::media::ReadSpeechSpans(film, {});
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (speech.status != carvelin::media::SoundTrackStatus::kDecoded) return 1;
  // The cues of one pass of the film, repeated as the film repeats them.
  const std::vector<carvelin::timing::TimeSpan> once =
      carvelin::media::testing::ReadCueTimes(cuesPath);
  if (once.empty()) return 1;
  const std::int64_t period = once.back().end + 5000;
  std::vector<carvelin::timing::TimeSpan> cues;
  for (std::int64_t base = 0; base + period <= speech.trackMs; base += period) {
    for (const auto& c : once) cues.push_back({c.start + base, c.end + base});
  }
  std::vector<carvelin::timing::TimeSpan> reference;
  for (const auto& s : speech.spans) reference.push_back({s.start, s.end});
  const auto aligned = Clock::now();
  const auto result = carvelin::timing::SyncToSpeech(cues, reference);
  const double alignSeconds = std::chrono::duration<double>(Clock::now() - aligned).count();
  std::printf("%.3f %ld %.3f %zu\n", seconds, PeakKiB(), alignSeconds, cues.size());
  return result.status == carvelin::timing::SyncStatus::kOutOfMemory ? 1 : 0;
}

struct Run {
  double seconds = 1e30;
  long peakKiB = 0;
  double alignSeconds = 0;
  std::size_t cues = 0;
};

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs command (which prints "seconds peakKiB [alignSeconds cues]", or
// nothing when timed here) and keeps the faster result.
bool Measure(const std::string& command, bool timedHere, Run& best) {
  const auto start = Clock::now();
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  Run run;
  run.seconds = 0;
  const int read = std::fscanf(pipe, "%lf %ld %lf %zu", &run.seconds, &run.peakKiB,
                               &run.alignSeconds, &run.cues);
  const int status = pclose(pipe);
  if (status != 0 || (!timedHere && read < 2)) return false;
  if (timedHere) run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (run.seconds < best.seconds) best = run;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--one") == 0) return RunOne(argv[2], argv[3], argv[4]);
  if (argc != 3) {
    std::fprintf(stderr, "usage: carvelin-media-bench FILMSDIR DATADIR\n");
    return 2;
  }
  const fs::path dir = argv[1];
  const fs::path data = argv[2];
  const std::string self = Quote(fs::canonical("/proc/self/exe").string());
  const struct {
    const char* name;
    const char* source;
    const char* cues;
    int seconds;
  } films[] = {
      {"long-10min-aac.mp4", "english-aac.mp4", "english-film.srt", 600},
      {"long-10min-ac3.mkv", "korean-ac3.mkv", "korean-film.srt", 600},
      {"long-2h-aac.mp4", "english-aac.mp4", "english-film.srt", 7200},
      {"long-2h-ac3.mkv", "korean-ac3.mkv", "korean-film.srt", 7200},
  };
  std::printf("%-20s %9s %9s %9s %9s %8s %10s %10s %8s %6s\n", "film", "ffmpeg s", "decode s",
              "speech s", "x ffmpeg", "x real", "decode KiB", "speech KiB", "align s", "cues");
  for (const auto& f : films) {
    const fs::path film = dir / f.name;
    if (!fs::exists(film)) {
      const std::string make = "ffmpeg -nostdin -y -loglevel error -stream_loop -1 -i " +
                               Quote((dir / f.source).string()) + " -t " +
                               std::to_string(f.seconds) + " -c copy " + Quote(film.string());
      if (std::system(make.c_str()) != 0) {
        std::fprintf(stderr, "carvelin-media-bench: could not make %s\n", f.name);
        return 1;
      }
    }
    Run floor, decode, speech;
    for (int i = 0; i < 3; ++i) {
      if (!Measure("ffmpeg -nostdin -loglevel error -i " + Quote(film.string()) +
                       " -vn -f null - </dev/null",
                   true, floor) ||
          !Measure(self + " --one decode " + Quote(film.string()) + " -", false, decode) ||
          !Measure(self + " --one speech " + Quote(film.string()) + " " +
                       Quote((data / f.cues).string()),
                   false, speech)) {
        std::fprintf(stderr, "carvelin-media-bench: a run on %s failed\n", f.name);
        return 1;
      }
    }
    std::printf("%-20s %9.2f %9.2f %9.2f %9.2f %8.0f %10ld %10ld %8.3f %6zu\n", f.name,
                floor.seconds, decode.seconds, speech.seconds, speech.seconds / floor.seconds,
                f.seconds / speech.seconds, decode.peakKiB, speech.peakKiB, speech.alignSeconds,
                speech.cues);
  }
  return 0;
}
