// The media input's speed and memory on long sound tracks: a 10-minute and
// a 2-hour film made by repeating a film of carvelin-make-films, decoded
// alone, decoded with speech marked, and beside them `ffmpeg -i FILM -vn -f
// null -` on the same file, run in turn so the machine's load falls on
// all alike; each figure is the fastest of three runs. Peak memory is each
// run's own, measured in a process of its own.
//
//   carvelin-media-bench FILMSDIR
//   carvelin-media-bench --one decode|speech FILM   (one run: seconds, peak KiB)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "media/SoundTrack.h"
#include "media/SpeechSpans.h"
#include "speech/SpeechSpan.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

int RunOne(const char* what, const char* film) {
  const auto start = Clock::now();
  bool ok = false;
  if (std::strcmp(what, "decode") == 0) {
    ok = carvelin::media::DecodeSoundTrack(film, {}, carvelin::speech::kSampleRate,
                                           [](std::span<const float>) { return true; })
             .status == carvelin::media::SoundTrackStatus::kDecoded;
  } else {
    ok = carvelin::media::ReadSpeechSpans(film, {}).status ==
         carvelin::media::SoundTrackStatus::kDecoded;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("%.3f %ld\n", seconds, PeakKiB());
  return ok ? 0 : 1;
}

struct Run {
  double seconds = 1e30;
  long peakKiB = 0;
};

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs command (which prints "seconds peakKiB", or nothing when timed here)
// and keeps the faster result.
bool Measure(const std::string& command, bool timedHere, Run& best) {
  const auto start = Clock::now();
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  double seconds = 0;
  long peak = 0;
  const bool read = std::fscanf(pipe, "%lf %ld", &seconds, &peak) == 2;
  const int status = pclose(pipe);
  if (status != 0 || (!timedHere && !read)) return false;
  if (timedHere) seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (seconds < best.seconds) best = {seconds, peak};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--one") == 0) return RunOne(argv[2], argv[3]);
  if (argc != 2) {
    std::fprintf(stderr, "usage: carvelin-media-bench FILMSDIR\n");
    return 2;
  }
  const fs::path dir = argv[1];
  const std::string self = Quote(fs::canonical("/proc/self/exe").string());
  const struct {
    const char* name;
    const char* source;
    int seconds;
  } films[] = {
      {"long-10min-aac.mp4", "english-aac.mp4", 600},
      {"long-10min-ac3.mkv", "korean-ac3.mkv", 600},
      {"long-2h-aac.mp4", "english-aac.mp4", 7200},
      {"long-2h-ac3.mkv", "korean-ac3.mkv", 7200},
  };
  std::printf("%-20s %9s %9s %9s %9s %8s %10s %10s\n", "film", "ffmpeg s", "decode s", "speech s",
              "x ffmpeg", "x real", "decode KiB", "speech KiB");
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
          !Measure(self + " --one decode " + Quote(film.string()), false, decode) ||
          !Measure(self + " --one speech " + Quote(film.string()), false, speech)) {
        std::fprintf(stderr, "carvelin-media-bench: a run on %s failed\n", f.name);
        return 1;
      }
    }
    std::printf("%-20s %9.2f %9.2f %9.2f %9.2f %8.0f %10ld %10ld\n", f.name, floor.seconds,
                decode.seconds, speech.seconds, speech.seconds / floor.seconds,
                f.seconds / speech.seconds, decode.peakKiB, speech.peakKiB);
  }
  return 0;
}
