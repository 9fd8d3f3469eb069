// The speech in a film's sound track as spans of milliseconds: the reference
// a subtitle is synced to when no correctly timed subtitle exists.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "media/SoundTrack.h"
#include "speech/SpanSmoother.h"
#include "speech/SpeechSpan.h"
#include "speech/VoiceActivity.h"

namespace carvelin::media {

struct SpeechSpansResult {
  SoundTrackStatus status = SoundTrackStatus::kNotMedia;
  std::string error;  // for a failure, why, in words
  std::vector<speech::SpeechSpan> spans;
  std::int64_t trackMs = 0;  // the sound track's length
};

struct SpeechOptions {
  speech::DetectorOptions detector;
  speech::SmoothingOptions smoothing;
};

// Decodes the sound track (as DecodeSoundTrack: the audioStream-th audio
// stream, or the first) and marks its speech. Memory stays bounded by the
// spans found, whatever the track's length. Never throws.
[[nodiscard]] SpeechSpansResult ReadSpeechSpans(const std::string& path,
                                                std::optional<int> audioStream,
                                                const SpeechOptions& options = {}) noexcept;

}  // namespace carvelin::media
