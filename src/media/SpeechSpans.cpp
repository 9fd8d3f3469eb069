/*
 * Passes each decoded chunk to the detector and the detector's frames straight on to the smoother,
 * so neither samples nor frames are gathered here.
 */
#include "media/SpeechSpans.h"

#include <new>

namespace carvelin::media {

SpeechSpansResult ReadSpeechSpans(const std::string& path, std::optional<int> audioStream,
                                  const SpeechOptions& options) noexcept {
  try {
    speech::VoiceActivityDetector detector(options.detector);
    speech::SpanSmoother smoother(options.smoothing);
    const auto take = [&](std::span<const speech::FrameDecision> frames) {
      for (const auto& f : frames) smoother.Push(f.speech);
    };
    SoundTrackResult track =
        DecodeSoundTrack(path, audioStream, speech::kSampleRate, [&](std::span<const float> s) {
          take(detector.Push(s));
          return true;
        });
    SpeechSpansResult result;
    result.status = track.status;
    result.error = std::move(track.error);
    // A failed track gives only its status and error; speech marked before the failure is dropped.
    if (track.status != SoundTrackStatus::kDecoded) return result;
    // The frames the detector gives at its end must reach the smoother before the smoother is
    // finished.
    take(detector.Finish());
    result.spans = smoother.Finish();
    // Multiplied before dividing, so that the part of a second is kept.
    result.trackMs = track.samples * 1000 / speech::kSampleRate;
    return result;
  } catch (const std::bad_alloc&) {
    return {SoundTrackStatus::kOutOfMemory, "out of memory", {}, 0};
  }
}

}  // namespace carvelin::media
