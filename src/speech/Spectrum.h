// The power spectrum of one short window of sound: a radix-2 FFT of a fixed
// size over a Hann-weighted window, the only transform the detector needs.
#pragma once

#include <array>
#include <complex>
#include <span>

namespace carvelin::speech {

inline constexpr int kSpectrumSize = 512;
inline constexpr int kSpectrumBins = kSpectrumSize / 2 + 1;

class Spectrum {
 public:
  Spectrum();

  // The power of each bin 0..kSpectrumSize/2 of window (kSpectrumSize
  // samples, any scale), Hann-weighted.
  void Power(std::span<const float, kSpectrumSize> window,
             std::span<float, kSpectrumBins> power) noexcept;

 private:
  std::array<float, kSpectrumSize> m_hann{};
  std::array<std::complex<float>, kSpectrumSize / 2> m_twiddles{};
  std::array<int, kSpectrumSize> m_reversed{};
  std::array<std::complex<float>, kSpectrumSize> m_work{};
};

}  // namespace carvelin::speech
