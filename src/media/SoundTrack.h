// Reads the sound track of any file FFmpeg's libraries open (the format is
// found from the content, not the name) and hands it on as mono samples at
// the detector's rate, a chunk at a time, so memory stays the same whatever
// the length of the film.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace carvelin::media {

enum class SoundTrackStatus {
  kDecoded,
  kNotMedia,      // no format FFmpeg knows reads the file (or it cannot be opened)
  kNoSoundTrack,  // the file has no audio stream, or not the one asked for
  kNoDecoder,     // the stream's codec cannot be decoded here
  kBroken,        // the stream could not be decoded from its start
  kOutOfMemory,
};

struct SoundTrackResult {
  SoundTrackStatus status = SoundTrackStatus::kNotMedia;
  // For a failure, what went wrong in words (English, for a report).
  std::string error;
  // The samples handed on, at the rate asked for.
  std::int64_t samples = 0;
};

// Takes each chunk of samples (mono, full scale ±1) in order; returning
// false stops the reading (the result is then still kDecoded).
using SampleSink = std::function<bool(std::span<const float>)>;

// Decodes the audioStream-th audio stream of the file at path (0 the first
// in the file's order; nullopt the first), resampled to sampleRate mono.
// path is the system's spelling of the name. Only the file itself is read:
// names are never taken as URLs, and a playlist cannot make FFmpeg open
// anything but local files. A damaged packet past the start is skipped, as
// players do. Never throws.
[[nodiscard]] SoundTrackResult DecodeSoundTrack(const std::string& path,
                                                std::optional<int> audioStream, int sampleRate,
                                                const SampleSink& sink) noexcept;

}  // namespace carvelin::media
