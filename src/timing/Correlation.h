// Cross-correlation of two sampled functions through a fast Fourier
// transform of one power-of-two size, so a sync compares a film's coverage
// with a reference's at every offset in n log n.
#pragma once

#include <complex>
#include <cstddef>
#include <span>
#include <vector>

namespace carvelin::timing::detail {

// The smallest power of two that is at least n: a size the Correlator takes.
[[nodiscard]] constexpr std::size_t PowerOfTwoAtLeast(std::size_t n) noexcept {
  std::size_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

class Correlator {
 public:
  // For inputs of up to size samples; size must be a power of two. Throws
  // std::bad_alloc.
  explicit Correlator(std::size_t size);

  // out[m] = sum over i of a[i] · b[i + m], for every m < out.size().
  // Requires a.size() + out.size() - 1 <= size and b.size() <= size.
  void Correlate(std::span<const double> a, std::span<const double> b, std::span<double> out);

 private:
  void Transform(bool inverse);

  std::size_t m_size;
  std::vector<std::complex<double>> m_twiddles;
  std::vector<std::complex<double>> m_work;
  std::vector<std::complex<double>> m_product;
};

}  // namespace carvelin::timing::detail
