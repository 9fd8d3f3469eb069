#include "timing/TimeSpan.h"

#include <limits>
#include <numeric>

namespace carvelin::timing {

std::int64_t ScaleTime(std::int64_t t, Ratio ratio) noexcept {
  // Every time of a retimed output is scaled: a shift alone scales by 1,
  // and times and ratios of up to 30 bits (12 days in milliseconds, every
  // frame-rate ratio) are scaled in 64 bits, which hold 2·t·num + den.
  if (ratio.num == ratio.den) return t;
  constexpr std::int64_t kNarrow = std::int64_t{1} << 30;
  if (t > -kNarrow && t < kNarrow && ratio.num < kNarrow && ratio.den < kNarrow) {
    const std::int64_t twiceDen = ratio.den * 2;
    const std::int64_t scaled = t * ratio.num * 2 + ratio.den;
    const std::int64_t q = scaled / twiceDen;
    return scaled % twiceDen != 0 && scaled < 0 ? q - 1 : q;
  }
  // 128 bits hold t × num for every 64-bit t and num (g++, clang and
  // emscripten all have the type). floor((2·t·num + den) / (2·den)) is the
  // nearest value with halves up, for negative t too.
  __extension__ typedef __int128 Wide;
  const Wide twiceDen = static_cast<Wide>(ratio.den) * 2;
  const Wide scaled = static_cast<Wide>(t) * ratio.num * 2 + ratio.den;
  Wide q = scaled / twiceDen;
  if (scaled % twiceDen != 0 && scaled < 0) --q;
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  if (q > kMax) return kMax;
  if (q < kMin) return kMin;
  return static_cast<std::int64_t>(q);
}

Ratio Reduced(Ratio ratio) noexcept {
  const std::int64_t g = std::gcd(ratio.num, ratio.den);
  return {ratio.num / g, ratio.den / g};
}

}  // namespace carvelin::timing
