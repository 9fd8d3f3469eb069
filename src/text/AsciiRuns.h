// Eight bytes at a time through the ASCII stretches of a text: the decoders
// copy such a run without looking at each byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/WordScan.h"

namespace carvelin::detail {

// How many of the 8 bytes at p, from the first, are ASCII that a decoder
// copies as it is: 01..7F, and neither LF nor CR when line ends are folded.
template <bool kFoldLineEnds>
std::size_t PlainAsciiRun(const std::uint8_t* p) {
  using ByteLanes = WordLanes<std::uint8_t>;
  const std::uint64_t v = LoadWord(p);
  std::uint64_t stop = (v & ByteLanes::kHigh) | ZeroLanes<std::uint8_t>(v);
  if constexpr (kFoldLineEnds) {
    stop |= LanesEqualTo<std::uint8_t>(v, '\n') | LanesEqualTo<std::uint8_t>(v, '\r');
  }
  return stop == 0 ? ByteLanes::kCount : FirstMarkedLane<std::uint8_t>(stop);
}

// Copies the plain run of the 8 bytes at p to out as units, and returns its
// length (0 when p's first byte is not plain). All 8 are widened, so out
// needs room for 8 units, but only the run counts.
template <bool kFoldLineEnds>
std::size_t CopyPlainAsciiRun(const std::uint8_t* p, char16_t* out) {
  const std::size_t run = PlainAsciiRun<kFoldLineEnds>(p);
  if (run != 0) {
    for (std::size_t k = 0; k < 8; ++k) out[k] = p[k];
  }
  return run;
}

}  // namespace carvelin::detail
