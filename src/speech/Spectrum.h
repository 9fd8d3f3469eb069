// The power spectrum of one short window of sound: a radix-2 FFT of a fixed
// size over a Hann-weighted window, the only transform the detector needs.
// The real window is transformed as a complex sequence of half its length
// (even samples real, odd imaginary) and the halves then separated, which
// does the work of one transform in half the time.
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

  // The power |X[k]|² of each bin k = 0..kSpectrumSize/2 of window
  // (kSpectrumSize samples, any scale), Hann-weighted.
  void Power(std::span<const float, kSpectrumSize> window,
             std::span<float, kSpectrumBins> power) noexcept;

 private:
  static constexpr int kHalf = kSpectrumSize / 2;

  std::array<float, kSpectrumSize> m_hann{};
  // e^(-2πik/kSpectrumSize) for k < kHalf: the half-size transform takes
  // every other one, the separation all of them.
  std::array<std::complex<float>, kHalf> m_twiddles{};
  std::array<int, kHalf> m_reversed{};
  std::array<std::complex<float>, kHalf> m_work{};
};

}  // namespace carvelin::speech
