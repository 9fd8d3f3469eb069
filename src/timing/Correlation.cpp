#include "timing/Correlation.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace carvelin::timing::detail {

Correlator::Correlator(std::size_t size)
    : m_size(size), m_twiddles(size > 1 ? size - 1 : 1), m_work(size), m_product(size) {
  // The factors of each stage side by side, so its butterflies read them in
  // order: those of the stage of length len start at len / 2 - 1.
  for (std::size_t len = 2; len <= size; len <<= 1) {
    for (std::size_t k = 0; k < len / 2; ++k) {
      const double angle =
          -2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(len);
      m_twiddles[len / 2 - 1 + k] = {std::cos(angle), std::sin(angle)};
    }
  }
}

void Correlator::Transform(bool inverse) {
  const std::size_t n = m_size;
  auto& x = m_work;
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  // The butterflies on the parts, since std::complex's product is slowed
  // by its care for infinities.
  const double sign = inverse ? -1.0 : 1.0;
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::size_t half = len / 2;
    const std::complex<double>* w = m_twiddles.data() + half - 1;
    for (std::size_t i = 0; i < n; i += len) {
      for (std::size_t k = 0; k < half; ++k) {
        const double wr = w[k].real();
        const double wi = sign * w[k].imag();
        const double ur = x[i + k + half].real();
        const double ui = x[i + k + half].imag();
        const double tr = wr * ur - wi * ui;
        const double ti = wr * ui + wi * ur;
        const double ar = x[i + k].real();
        const double ai = x[i + k].imag();
        x[i + k + half] = {ar - tr, ai - ti};
        x[i + k] = {ar + tr, ai + ti};
      }
    }
  }
}

void Correlator::Correlate(std::span<const double> a, std::span<const double> b,
                           std::span<double> out) {
  // Both real inputs in one complex transform: a as the real part, b as the
  // imaginary part, separated again by the transform's symmetry.
  std::fill(m_work.begin(), m_work.end(), std::complex<double>());
  for (std::size_t i = 0; i < a.size(); ++i) m_work[i].real(a[i]);
  for (std::size_t i = 0; i < b.size(); ++i) m_work[i].imag(b[i]);
  Transform(false);
  const std::size_t n = m_size;
  for (std::size_t k = 0; k < n; ++k) {
    const std::complex<double> z = m_work[k];
    const std::complex<double> zr = std::conj(m_work[(n - k) % n]);
    // fa = (z + zr) / 2, fb = (z - zr) / 2i; the product conj(fa) · fb.
    const double ar = 0.5 * (z.real() + zr.real());
    const double ai = 0.5 * (z.imag() + zr.imag());
    const double br = 0.5 * (z.imag() - zr.imag());
    const double bi = -0.5 * (z.real() - zr.real());
    m_product[k] = {ar * br + ai * bi, ar * bi - ai * br};
  }
  std::swap(m_work, m_product);
  Transform(true);
  const double scale = 1.0 / static_cast<double>(n);
  for (std::size_t m = 0; m < out.size(); ++m) out[m] = m_work[m].real() * scale;
}

}  // namespace carvelin::timing::detail
