// Eight bytes at a time through the ASCII stretches of a text: the decoders
// copy such a run without looking at each byte.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace carvelin::detail {

inline constexpr std::uint64_t kHighBits = 0x8080808080808080u;
inline constexpr std::uint64_t kLowBits = 0x0101010101010101u;

// Eight bytes with the first in the lowest bits, whatever the machine's
// byte order.
inline std::uint64_t Load8(const std::uint8_t* p) {
  std::uint64_t v;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, p, sizeof v);
  } else {
    v = 0;
    for (int k = 7; k >= 0; --k) v = v << 8 | p[k];
  }
  return v;
}

// The top bit of each byte of v that is zero. Bits above the lowest one
// may be set for bytes that are not zero, so only the lowest is exact.
inline std::uint64_t ZeroBytes(std::uint64_t v) { return (v - kLowBits) & ~v & kHighBits; }

// How many of the 8 bytes at p, from the first, are ASCII that a decoder
// copies as it is: 01..7F, and neither LF nor CR when line ends are folded.
template <bool kFoldLineEnds>
std::size_t PlainAsciiRun(const std::uint8_t* p) {
  const std::uint64_t v = Load8(p);
  std::uint64_t stop = (v & kHighBits) | ZeroBytes(v);
  if constexpr (kFoldLineEnds)
    stop |= ZeroBytes(v ^ (kLowBits * '\n')) | ZeroBytes(v ^ (kLowBits * '\r'));
  return stop == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(stop)) / 8;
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
