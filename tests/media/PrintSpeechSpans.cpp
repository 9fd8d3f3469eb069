// Prints the speech the native media input finds in a film's sound track,
// one "START END" line (ms) a span, then "track MS", so that the web page's
// spans can be checked against it.
//
//   carvelin-speech-spans FILM [AUDIO_STREAM]
#include <cstdio>
#include <optional>
#include <string>

#include "media/SpeechSpans.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: carvelin-speech-spans FILM [AUDIO_STREAM]\n");
    return 2;
  }
  std::optional<int> stream;
  if (argc == 3) stream = std::stoi(argv[2]);
  const auto result = carvelin::media::ReadSpeechSpans(argv[1], stream);
  if (result.status != carvelin::media::SoundTrackStatus::kDecoded) {
    std::fprintf(stderr, "%s: %s\n", argv[1], result.error.c_str());
    return 1;
  }
  for (const auto& span : result.spans) {
    std::printf("%lld %lld\n", static_cast<long long>(span.start),
                static_cast<long long>(span.end));
  }
  std::printf("track %lld\n", static_cast<long long>(result.trackMs));
  return 0;
}
