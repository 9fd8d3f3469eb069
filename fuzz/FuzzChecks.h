// Property checks shared by the fuzz targets. A breach prints what broke and
// aborts, which libFuzzer reports as a finding and the replay program as a
// failed test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace carvelin::fuzz {

// Inputs above this size are skipped: they find nothing that a smaller one
// would not, and they slow every run down.
inline constexpr std::size_t kMaxInputSize = 100 * 1024;

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "property breached: %s\n", what);
  std::abort();
}

// Well-formed UTF-8 in the strict sense: shortest forms only, no encoded
// surrogate halves, nothing above U+10FFFF.
inline bool IsStrictUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    std::size_t extra = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b0 < 0x80) {
      ++i;
      continue;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
      extra = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      extra = 2;
      if (b0 == 0xE0) low = 0xA0;
      if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      extra = 3;
      if (b0 == 0xF0) low = 0x90;
      if (b0 == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (bytes.size() - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(bytes[i + k]);
      if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) return false;
    }
    i += extra + 1;
  }
  return true;
}

// Every CR is followed by LF and every LF follows a CR.
inline bool HasOnlyCrLfLineEnds(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) return false;
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return false;
  }
  return true;
}

// What every written file must look like: the byte-order mark, then strict
// UTF-8 with CR LF line ends.
inline void RequireWrittenText(std::string_view bytes) {
  Require(bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark,
          "output begins with the byte-order mark");
  Require(IsStrictUtf8(bytes), "output is well-formed UTF-8");
  Require(HasOnlyCrLfLineEnds(bytes), "output line ends are CR LF");
}

inline bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace carvelin::fuzz
