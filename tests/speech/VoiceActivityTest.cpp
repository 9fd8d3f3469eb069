#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "speech/VoiceActivity.h"

namespace carvelin::speech {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Noise at level (RMS), the same numbers everywhere.
std::vector<float> Noise(std::size_t samples, double level, std::uint32_t seed = 1) {
  std::vector<float> out(samples);
  for (float& s : out) {
    seed = seed * 1664525u + 1013904223u;
    s = static_cast<float>(level * std::sqrt(3.0) * (static_cast<double>(seed) / 2147483648.0 - 1));
  }
  return out;
}

// Voice-like sound from sample from to to: a 140 Hz voice with harmonics up
// to 3.5 kHz, its loudness rising and falling four times a second as
// syllables do.
void AddSyllables(std::vector<float>& track, std::size_t from, std::size_t to, double level) {
  for (std::size_t i = from; i < to; ++i) {
    const double t = static_cast<double>(i - from) / kSampleRate;
    const double pitch = 140 * (1 + 0.1 * std::sin(kTwoPi * 0.7 * t));
    double v = 0;
    for (int h = 1; h * 140 < 3500; ++h) v += std::sin(kTwoPi * pitch * h * t) / h;
    const double syllable = std::pow(std::sin(std::numbers::pi * 4 * t), 2);
    track[i] += static_cast<float>(level * syllable * v);
  }
}

std::vector<FrameDecision> Detect(const std::vector<float>& track, std::size_t chunk) {
  VoiceActivityDetector detector;
  std::vector<FrameDecision> frames;
  for (std::size_t at = 0; at < track.size(); at += chunk) {
    const std::size_t n = std::min(chunk, track.size() - at);
    for (const auto& f : detector.Push(std::span(track).subspan(at, n))) frames.push_back(f);
  }
  for (const auto& f : detector.Finish()) frames.push_back(f);
  return frames;
}

std::vector<bool> SpeechFrames(const std::vector<FrameDecision>& frames) {
  std::vector<bool> out;
  for (const auto& f : frames) out.push_back(f.speech);
  return out;
}

constexpr std::size_t Seconds(double s) { return static_cast<std::size_t>(s * kSampleRate); }

TEST(VoiceActivity, GivesOneDecisionPerFrameWhateverTheChunks) {
  std::vector<float> track = Noise(Seconds(6) + 77, 0.01);
  AddSyllables(track, Seconds(2), Seconds(4), 0.15);
  const auto whole = Detect(track, track.size());
  ASSERT_EQ(whole.size(), track.size() / kFrameSamples + 1);  // a partial last frame counts
  for (std::size_t chunk : {1u, 159u, 160u, 4096u}) {
    EXPECT_EQ(SpeechFrames(Detect(track, chunk)), SpeechFrames(whole)) << chunk;
  }
  EXPECT_TRUE(Detect({}, 1).empty());
}

TEST(VoiceActivity, MarksSyllablesOverNoiseFromWhereTheyStart) {
  std::vector<float> track = Noise(Seconds(8), 0.01);
  AddSyllables(track, Seconds(3), Seconds(5), 0.15);
  const auto frames = Detect(track, 1000);
  std::size_t first = frames.size();
  std::size_t last = 0;
  std::size_t inside = 0;
  for (std::size_t f = 0; f < frames.size(); ++f) {
    if (!frames[f].speech) continue;
    first = std::min(first, f);
    last = f;
    if (f >= 300 && f < 500) ++inside;
  }
  // The first syllable is heard once it has risen a little above the noise;
  // nothing is marked before it or after the last one fades. The troughs
  // between syllables are left to the smoothing to bridge.
  EXPECT_GE(first, 300u);
  EXPECT_LE(first, 306u);
  EXPECT_LE(last, 500u);
  EXPECT_GE(inside, 100u);
}

TEST(VoiceActivity, TakesSteadySoundOfAnyLevelForBackground) {
  for (double level : {0.0, 0.001, 0.05, 0.5}) {
    std::vector<float> track = Noise(Seconds(5), level, 7);
    // A held chord over the noise.
    for (std::size_t i = 0; i < track.size(); ++i) {
      const double t = static_cast<double>(i) / kSampleRate;
      for (double f : {220.0, 277.2, 329.6}) {
        track[i] += static_cast<float>(level * std::sin(kTwoPi * f * t));
      }
    }
    for (const auto& f : Detect(track, 4096)) ASSERT_FALSE(f.speech) << level;
  }
}

}  // namespace
}  // namespace carvelin::speech
