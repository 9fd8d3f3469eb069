#include "speech/Spectrum.h"

#include <cmath>
#include <numbers>

namespace carvelin::speech {

Spectrum::Spectrum() {
  constexpr double kTwoPi = 2 * std::numbers::pi;
  for (int i = 0; i < kSpectrumSize; ++i) {
    m_hann[static_cast<std::size_t>(i)] =
        static_cast<float>(0.5 - 0.5 * std::cos(kTwoPi * i / kSpectrumSize));
  }
  for (int k = 0; k < kSpectrumSize / 2; ++k) {
    const double a = -kTwoPi * k / kSpectrumSize;
    m_twiddles[static_cast<std::size_t>(k)] = {static_cast<float>(std::cos(a)),
                                               static_cast<float>(std::sin(a))};
  }
  int bits = 0;
  while ((1 << bits) < kSpectrumSize) ++bits;
  for (int i = 0; i < kSpectrumSize; ++i) {
    int r = 0;
    for (int b = 0; b < bits; ++b) r |= ((i >> b) & 1) << (bits - 1 - b);
    m_reversed[static_cast<std::size_t>(i)] = r;
  }
}

void Spectrum::Power(std::span<const float, kSpectrumSize> window,
                     std::span<float, kSpectrumBins> power) noexcept {
  for (std::size_t i = 0; i < kSpectrumSize; ++i) {
    m_work[static_cast<std::size_t>(m_reversed[i])] = {window[i] * m_hann[i], 0.0f};
  }
  for (std::size_t half = 1; half < kSpectrumSize; half *= 2) {
    const std::size_t step = kSpectrumSize / (2 * half);
    for (std::size_t start = 0; start < kSpectrumSize; start += 2 * half) {
      for (std::size_t k = 0; k < half; ++k) {
        const std::complex<float> t = m_twiddles[k * step] * m_work[start + k + half];
        m_work[start + k + half] = m_work[start + k] - t;
        m_work[start + k] += t;
      }
    }
  }
  for (std::size_t k = 0; k < kSpectrumBins; ++k) power[k] = std::norm(m_work[k]);
}

}  // namespace carvelin::speech
