#include "textfile/Utf8Decoder.h"

#include "text/AsciiRuns.h"
#include "text/WordScan.h"
#include "textfile/LineEnds.h"

namespace carvelin::detail {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned b) { return (b & 0xC0u) == 0x80u; }

}  // namespace

Utf8TestResult TestUtf8(const std::uint8_t* bytes, std::size_t count) noexcept {
  // Bytes at or past count read as zero, which is no continuation byte.
  const auto at = [&](std::size_t k) -> unsigned { return k < count ? bytes[k] : 0u; };
  bool sawHigh = false;
  std::size_t i = 0;
  while (i < count) {
    if (i + 8 <= count) {
      const std::uint64_t high = LoadWord(bytes + i) & WordLanes<std::uint8_t>::kHigh;
      if (high == 0) {
        i += 8;
        continue;
      }
      i += FirstMarkedLane<std::uint8_t>(high);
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

namespace {

// The decoder. With kTest it also applies TestUtf8 on the way and gives up,
// setting passed to false, at the first byte that fails it; the bytes
// behind the end of the text are then tested on their own, since the test
// looks at the whole count while the text ends at its U+0000.
template <bool kFoldLineEnds, bool kTest>
std::size_t Decode(const std::uint8_t* bytes, std::size_t count, char16_t* out,
                   bool& passed) noexcept {
  const auto at = [&](std::size_t k) -> unsigned { return k < count ? bytes[k] : 0u; };
  const auto fail = [&]() {
    passed = false;
    return std::size_t{0};
  };
  passed = true;
  char16_t* o = out;
  LineEndFolder folder;
  std::size_t i = 0;
  while (i < count) {
    const unsigned b0 = bytes[i];
    unsigned unit;
    if (b0 < 0x80) {
      if (i + 8 <= count) {
        // out has room for the 8 units, since no unit is ever written ahead
        // of its bytes.
        const std::size_t run = CopyPlainAsciiRun<kFoldLineEnds>(bytes + i, o);
        if (run != 0) {
          o += run;
          i += run;
          folder.WroteOthers();
          continue;
        }
      }
      unit = b0;
      ++i;
    } else if (b0 >= 0xC0 && b0 <= 0xDF) {
      if (kTest && !IsContinuation(at(i + 1))) return fail();
      unit = ((b0 & 0x1Fu) << 6) | (at(i + 1) & 0x3Fu);
      i += 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      if (kTest && !(IsContinuation(at(i + 1)) && IsContinuation(at(i + 2)))) return fail();
      unit = ((b0 & 0x0Fu) << 12) | ((at(i + 1) & 0x3Fu) << 6) | (at(i + 2) & 0x3Fu);
      i += 3;
    } else if (b0 >= 0xF0 && b0 <= 0xF7 && IsContinuation(at(i + 1)) && IsContinuation(at(i + 2)) &&
               IsContinuation(at(i + 3))) {
      const unsigned value = ((b0 & 0x07u) << 18) | ((at(i + 1) & 0x3Fu) << 12) |
                             ((at(i + 2) & 0x3Fu) << 6) | (at(i + 3) & 0x3Fu);
      if (b0 <= 0xF4 && value >= 0x10000 && value <= 0x10FFFF) {
        *o++ = static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10));
        *o++ = static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF));
        i += 4;
        folder.WroteOthers();
        continue;
      }
      if constexpr (kTest) {
        // A form the test lets pass but that holds no character: the lead
        // and its three continuation bytes each become U+FFFD, as each of
        // them does when decoded one by one.
        for (int k = 0; k < 4; ++k) *o++ = kReplacement;
        i += 4;
        folder.WroteOthers();
        continue;
      }
      unit = kReplacement;
      ++i;
    } else {
      if (kTest) return fail();
      unit = kReplacement;
      ++i;
    }
    if (unit == 0) {
      if (kTest) passed = TestUtf8(bytes + i, count - i) != Utf8TestResult::notUtf8;
      break;
    }
    if constexpr (kFoldLineEnds) {
      o = folder.Put(o, static_cast<char16_t>(unit));
    } else {
      *o++ = static_cast<char16_t>(unit);
    }
  }
  return static_cast<std::size_t>(o - out);
}

}  // namespace

std::size_t DecodeUtf8Into(const std::uint8_t* bytes, std::size_t count, char16_t* out) noexcept {
  bool passed;
  return Decode<false, false>(bytes, count, out, passed);
}

std::size_t DecodeUtf8FoldingLineEnds(const std::uint8_t* bytes, std::size_t count,
                                      char16_t* out) noexcept {
  bool passed;
  return Decode<true, false>(bytes, count, out, passed);
}

bool DecodeUtf8FoldingLineEndsIfUtf8(const std::uint8_t* bytes, std::size_t count, char16_t* out,
                                     std::size_t& length) noexcept {
  bool passed;
  length = Decode<true, true>(bytes, count, out, passed);
  return passed;
}

}  // namespace carvelin::detail
