// Where a sound track holds speech: spans of milliseconds from the start of
// the track, the form the sync takes as a reference.
#pragma once

#include <cstdint>

namespace carvelin::speech {

struct SpeechSpan {
  std::int64_t start = 0;
  std::int64_t end = 0;

  friend bool operator==(const SpeechSpan&, const SpeechSpan&) = default;
};

// The detector works on 10 ms frames of mono sound at this rate.
inline constexpr int kSampleRate = 16000;
inline constexpr int kFrameSamples = kSampleRate / 100;
inline constexpr std::int64_t kFrameMs = 10;

}  // namespace carvelin::speech
