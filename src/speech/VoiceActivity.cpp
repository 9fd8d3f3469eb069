#include "speech/VoiceActivity.h"

#include <algorithm>
#include <cmath>

namespace carvelin::speech {

namespace {

constexpr float kBinHz = static_cast<float>(kSampleRate) / kSpectrumSize;
constexpr auto kLowBin = static_cast<std::size_t>(300 / kBinHz + 0.5f);
constexpr auto kHighBin = static_cast<std::size_t>(3400 / kBinHz + 0.5f);
// Below any sound a 16-bit track can hold, so silence has a level.
constexpr float kTinyPower = 1e-10f;

float Decibels(double power) { return static_cast<float>(10 * std::log10(power + kTinyPower)); }

}  // namespace

VoiceActivityDetector::VoiceActivityDetector(DetectorOptions options) : m_options(options) {}

std::span<const FrameDecision> VoiceActivityDetector::Push(std::span<const float> samples) {
  m_out.clear();
  constexpr std::size_t kKeep = kSpectrumSize - kFrameSamples;
  for (float s : samples) {
    m_window[kKeep + static_cast<std::size_t>(m_inFrame)] = s;
    if (++m_inFrame < kFrameSamples) continue;
    MeasureWindow();
    std::copy(m_window.begin() + kFrameSamples, m_window.end(), m_window.begin());
    m_inFrame = 0;
  }
  DecideReady(false);
  return m_out;
}

std::span<const FrameDecision> VoiceActivityDetector::Finish() {
  m_out.clear();
  constexpr std::size_t kKeep = kSpectrumSize - kFrameSamples;
  // A partial frame is completed with silence, and one more window centres
  // on the last frame.
  const int windows = m_inFrame > 0 ? 2 : 1;
  for (int w = 0; w < windows; ++w) {
    std::fill(m_window.begin() + static_cast<std::ptrdiff_t>(kKeep) + m_inFrame, m_window.end(),
              0.0f);
    MeasureWindow();
    std::copy(m_window.begin() + kFrameSamples, m_window.end(), m_window.begin());
    m_inFrame = 0;
  }
  DecideReady(true);
  m_recent.clear();
  m_floor.clear();
  m_measured = 0;
  m_framesOut = 0;
  return m_out;
}

// The window ending with the newest frame is centred on the frame before
// it, so the first window (centred before the track) is not kept.
void VoiceActivityDetector::MeasureWindow() {
  const std::int64_t index = m_measured++;
  m_spectrum.Power(m_window, m_power);
  if (index == 0) return;

  double band = 0;
  double logSum = 0;
  // The logarithm of eight bins' product at a time: a power lies within
  // 1e-10..1e6, so eight of them stay well inside a double's range.
  double product = 1;
  for (std::size_t k = kLowBin; k <= kHighBin; ++k) {
    band += m_power[k];
    product *= static_cast<double>(m_power[k]) + kTinyPower;
    if ((k - kLowBin) % 8 == 7) {
      logSum += std::log(product);
      product = 1;
    }
  }
  logSum += std::log(product);
  const double bins = static_cast<double>(kHighBin - kLowBin + 1);
  FrameFeatures f;
  f.bandDb = Decibels(band);
  f.flatnessDb = static_cast<float>(10 / std::log(10.0) *
                                    (logSum / bins - std::log(band / bins + kTinyPower)));

  m_smoothed = index == 1 ? f.bandDb : 0.7f * m_smoothed + 0.3f * f.bandDb;
  while (!m_floor.empty() && m_floor.back().second >= m_smoothed) m_floor.pop_back();
  m_floor.emplace_back(index, m_smoothed);
  while (m_floor.front().first <= index - m_options.floorFrames) m_floor.pop_front();
  f.aboveFloorDb = f.bandDb - m_floor.front().second;
  m_recent.push_back(f);
}

void VoiceActivityDetector::DecideReady(bool flushing) {
  const auto side = static_cast<std::size_t>(m_options.movementFrames);
  for (;;) {
    // The next frame's place in m_recent: as many frames before it as the
    // track has had, up to side.
    const auto at =
        static_cast<std::size_t>(std::min<std::int64_t>(m_framesOut, m_options.movementFrames));
    if (at >= m_recent.size()) return;
    if (!flushing && m_recent.size() - at <= side) return;
    const std::size_t last = std::min(m_recent.size() - 1, at + side);
    double sum = 0;
    double squares = 0;
    for (std::size_t i = 0; i <= last; ++i) {
      sum += m_recent[i].bandDb;
      squares += static_cast<double>(m_recent[i].bandDb) * m_recent[i].bandDb;
    }
    const double n = static_cast<double>(last + 1);
    const double mean = sum / n;
    FrameDecision d;
    d.features = m_recent[at];
    d.features.movementDb = static_cast<float>(std::sqrt(std::max(0.0, squares / n - mean * mean)));
    d.speech = d.features.aboveFloorDb >= m_options.minAboveFloorDb &&
               d.features.movementDb >= m_options.minMovementDb &&
               d.features.flatnessDb <= m_options.maxFlatnessDb;
    m_out.push_back(d);
    ++m_framesOut;
    if (at == side) m_recent.pop_front();
  }
}

}  // namespace carvelin::speech
