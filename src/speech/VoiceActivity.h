// Marks speech in 10 ms frames of 16 kHz mono sound, in standard C++ so the
// same detector runs natively and in the web page. Each frame is measured in
// the band that carries speech (300-3400 Hz):
// - its level over the background, the background being the quietest the
//   band has been over the last few seconds (so a steady noise or music bed
//   of any level is the floor, not speech);
// - how much that level moves within half a second around it: speech rises
//   and falls with its syllables several times a second, a noise or a held
//   chord stays level;
// - how flat its spectrum is: noise is flat, voiced speech is made of
//   harmonics.
// A frame is speech when it stands above the background and the level
// around it moves as syllables do. The decision looks a quarter second
// ahead, so frames come out that much after their sound.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <utility>
#include <vector>

#include "speech/Spectrum.h"
#include "speech/SpeechSpan.h"

namespace carvelin::speech {

struct FrameFeatures {
  float bandDb = 0;        // level in the speech band
  float aboveFloorDb = 0;  // that level over the background's
  float movementDb = 0;    // its standard deviation around the frame
  float flatnessDb = 0;    // geometric over arithmetic mean of the band's power
};

// Chosen on films of synthetic speech over noise and music at 10 dB, with a
// logo tune: the speech band's movement is 5-8 dB within speech, under 1 dB
// in noise and held chords, and about 4 dB in a tune of plucked notes.
struct DetectorOptions {
  float minAboveFloorDb = 5;
  float minMovementDb = 5;
  // Flatter than this is noise, however loud (noise measures about -3 dB,
  // voiced speech -5 to -15).
  float maxFlatnessDb = -4;
  // Frames on each side of a frame that its movement is measured over.
  int movementFrames = 25;
  // Frames of the past the background is the quietest of.
  int floorFrames = 400;
};

struct FrameDecision {
  FrameFeatures features;
  bool speech = false;
};

class VoiceActivityDetector {
 public:
  explicit VoiceActivityDetector(DetectorOptions options = {});

  // The next samples (mono, kSampleRate, full scale ±1), in chunks of any
  // size. The frames decided since the last call, in order; the span stays
  // valid until the next call.
  std::span<const FrameDecision> Push(std::span<const float> samples);
  // The frames still waiting for what follows them, decided with what
  // there is; a partial last frame counts as a frame.
  std::span<const FrameDecision> Finish();

 private:
  void MeasureWindow();
  void DecideReady(bool flushing);

  DetectorOptions m_options;
  Spectrum m_spectrum;
  std::array<float, kSpectrumSize> m_window{};
  std::array<float, kSpectrumBins> m_power{};
  int m_inFrame = 0;             // samples of the current frame so far
  std::int64_t m_framesOut = 0;  // frames decided
  std::int64_t m_measured = 0;   // windows measured
  // Features of the frames from movementFrames before the next to decide
  // up to the newest measured, oldest first.
  std::deque<FrameFeatures> m_recent;
  // The running minimum of the smoothed band level: levels that rise from
  // front to back, each with the window it was measured in.
  std::deque<std::pair<std::int64_t, float>> m_floor;
  float m_smoothed = 0;
  std::vector<FrameDecision> m_out;
};

}  // namespace carvelin::speech
