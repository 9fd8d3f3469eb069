/*
 * Computes a real window's power spectrum through a complex transform of half its length: even
 * samples become real parts and odd samples imaginary parts, and the result is then separated into
 * the real signal's bins. The constructor fills the tables that Power reads. Each Power call
 * overwrites m_work, so calls on one object must not overlap.
 */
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
  for (int k = 0; k < kHalf; ++k) {
    const double a = -kTwoPi * k / kSpectrumSize;
    m_twiddles[static_cast<std::size_t>(k)] = {static_cast<float>(std::cos(a)),
                                               static_cast<float>(std::sin(a))};
  }
  int bits = 0;
  while ((1 << bits) < kHalf) ++bits;
  // With three bits, 1 (001) maps to 4 (100).
  for (int i = 0; i < kHalf; ++i) {
    int r = 0;
    for (int b = 0; b < bits; ++b) r |= ((i >> b) & 1) << (bits - 1 - b);
    m_reversed[static_cast<std::size_t>(i)] = r;
  }
}

void Spectrum::Power(std::span<const float, kSpectrumSize> window,
                     std::span<float, kSpectrumBins> power) noexcept {
  constexpr auto kN = static_cast<std::size_t>(kHalf);
  for (std::size_t i = 0; i < kN; ++i) {
    m_work[static_cast<std::size_t>(m_reversed[i])] = {window[2 * i] * m_hann[2 * i],
                                                       window[2 * i + 1] * m_hann[2 * i + 1]};
  }
  // Bit-reversed input lets each pass merge neighbouring transforms of length half in place.
  for (std::size_t half = 1; half < kN; half *= 2) {
    // The half-size transform's twiddles are every other of the full one's.
    const std::size_t step = kN / half;
    for (std::size_t start = 0; start < kN; start += 2 * half) {
      for (std::size_t k = 0; k < half; ++k) {
        const std::complex<float> t = m_twiddles[k * step] * m_work[start + k + half];
        // The difference goes first, since both results need the old m_work[start + k].
        m_work[start + k + half] = m_work[start + k] - t;
        m_work[start + k] += t;
      }
    }
  }
  // Z = E + iO, with E and O the transforms of the even and odd samples:
  // E[k] = (Z[k] + conj Z[N-k]) / 2, O[k] = (Z[k] - conj Z[N-k]) / 2i, and
  // X[k] = E[k] + w^k O[k].
  const float dc = m_work[0].real() + m_work[0].imag();
  // Bins 0 and kN both come from Z[0], with w^0 = 1 and w^kN = -1.
  const float nyquist = m_work[0].real() - m_work[0].imag();
  power[0] = dc * dc;
  power[kN] = nyquist * nyquist;
  for (std::size_t k = 1; k < kN; ++k) {
    const std::complex<float> z = m_work[k];
    const std::complex<float> mirror = std::conj(m_work[kN - k]);
    const std::complex<float> even = 0.5f * (z + mirror);
    const std::complex<float> odd = std::complex<float>(0, -0.5f) * (z - mirror);
    // std::norm is the squared magnitude, so no square root is taken.
    power[k] = std::norm(even + m_twiddles[k] * odd);
  }
}

}  // namespace carvelin::speech
