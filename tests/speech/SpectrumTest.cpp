/*
 * Checks the power spectrum against a plain sum in double precision. One noise window and one tone
 * pass through the same Spectrum object in turn, so a state left over from the first would show in
 * the second.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>

#include "speech/Spectrum.h"

namespace carvelin::speech {
namespace {

// Every bin of the fast transform against the transform's definition, on
// noise and on a tone between two bins, with the same Hann weighting.
TEST(Spectrum, GivesEachBinsPowerAsTheDefinitionDoes) {
  constexpr double kTwoPi = 2 * std::numbers::pi;
  std::array<float, kSpectrumSize> noise{};
  std::array<float, kSpectrumSize> tone{};
  std::uint32_t seed = 3;
  for (std::size_t i = 0; i < kSpectrumSize; ++i) {
    // Unsigned arithmetic wraps at 2^32, so each run gets the same noise; dividing by 2^31 and
    // subtracting 1 brings it to about -1 to 1.
    seed = seed * 1664525u + 1013904223u;
    noise[i] = static_cast<float>(static_cast<double>(seed) / 2147483648.0 - 1);
    tone[i] = static_cast<float>(std::sin(kTwoPi * 37.5 * static_cast<double>(i) / kSpectrumSize));
  }
  Spectrum spectrum;
  for (const auto& window : {noise, tone}) {
    std::array<float, kSpectrumBins> power{};
    spectrum.Power(window, power);
    double largest = 0;
    std::array<double, kSpectrumBins> expected{};
    for (std::size_t k = 0; k < kSpectrumBins; ++k) {
      std::complex<double> sum = 0;
      for (std::size_t n = 0; n < kSpectrumSize; ++n) {
        // The divisor is the full size, not the size less one: this is the periodic Hann window.
        const double hann = 0.5 - 0.5 * std::cos(kTwoPi * static_cast<double>(n) / kSpectrumSize);
        sum += window[n] * hann *
               std::polar(1.0, -kTwoPi * static_cast<double>(k * n) / kSpectrumSize);
      }
      expected[k] = std::norm(sum);
      largest = std::max(largest, expected[k]);
    }
    for (std::size_t k = 0; k < kSpectrumBins; ++k) {
      // The tolerance follows the strongest bin, because a nearly empty bin cannot meet one
      // relative to itself.
      ASSERT_NEAR(power[k], expected[k], 1e-4 * largest) << k;
    }
  }
}

}  // namespace
}  // namespace carvelin::speech
