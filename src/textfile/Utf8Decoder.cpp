#include "textfile/Utf8Decoder.h"

#include <cstring>

namespace carvelin::detail {

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080u;
constexpr std::uint64_t kLowBits = 0x0101010101010101u;
constexpr char16_t kReplacement = 0xFFFD;

std::uint64_t Load8(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// True when all 8 bytes are 01..7F: no top bit and no zero byte.
bool AllNonZeroAscii(std::uint64_t v) { return ((((v - kLowBits) & ~v) | v) & kHighBits) == 0; }

bool IsContinuation(unsigned b) { return (b & 0xC0u) == 0x80u; }

}  // namespace

Utf8TestResult TestUtf8(const std::uint8_t* bytes, std::size_t count) noexcept {
  // Bytes at or past count read as zero, which is no continuation byte.
  const auto at = [&](std::size_t k) -> unsigned { return k < count ? bytes[k] : 0u; };
  bool sawHigh = false;
  std::size_t i = 0;
  while (i < count) {
    if (i + 8 <= count && (Load8(bytes + i) & kHighBits) == 0) {
      i += 8;
      continue;
    }
    const unsigned b = bytes[i];
    std::size_t follow;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC0 && b <= 0xDF) {
      follow = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      follow = 2;
    } else if (b >= 0xF0 && b <= 0xF7) {
      follow = 3;
    } else {
      return Utf8TestResult::notUtf8;
    }
    for (std::size_t k = 1; k <= follow; ++k) {
      if (!IsContinuation(at(i + k))) return Utf8TestResult::notUtf8;
    }
    sawHigh = true;
    i += follow + 1;
  }
  return sawHigh ? Utf8TestResult::utf8 : Utf8TestResult::asciiOnly;
}

std::size_t DecodeUtf8Into(const std::uint8_t* bytes, std::size_t count, char16_t* out) noexcept {
  const auto at = [&](std::size_t k) -> unsigned { return k < count ? bytes[k] : 0u; };
  char16_t* o = out;
  std::size_t i = 0;
  while (i < count) {
    if (i + 8 <= count && AllNonZeroAscii(Load8(bytes + i))) {
      for (std::size_t k = 0; k < 8; ++k) o[k] = bytes[i + k];
      o += 8;
      i += 8;
      continue;
    }
    const unsigned b0 = bytes[i];
    unsigned unit;
    if (b0 < 0x80) {
      unit = b0;
      ++i;
    } else if (b0 >= 0xC0 && b0 <= 0xDF) {
      unit = ((b0 & 0x1Fu) << 6) | (at(i + 1) & 0x3Fu);
      i += 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      unit = ((b0 & 0x0Fu) << 12) | ((at(i + 1) & 0x3Fu) << 6) | (at(i + 2) & 0x3Fu);
      i += 3;
    } else if (b0 >= 0xF0 && b0 <= 0xF4 && IsContinuation(at(i + 1)) && IsContinuation(at(i + 2)) &&
               IsContinuation(at(i + 3))) {
      const unsigned value = ((b0 & 0x07u) << 18) | ((at(i + 1) & 0x3Fu) << 12) |
                             ((at(i + 2) & 0x3Fu) << 6) | (at(i + 3) & 0x3Fu);
      if (value >= 0x10000 && value <= 0x10FFFF) {
        *o++ = static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10));
        *o++ = static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF));
        i += 4;
        continue;
      }
      unit = kReplacement;
      ++i;
    } else {
      unit = kReplacement;
      ++i;
    }
    if (unit == 0) break;
    *o++ = static_cast<char16_t>(unit);
  }
  return static_cast<std::size_t>(o - out);
}

}  // namespace carvelin::detail
