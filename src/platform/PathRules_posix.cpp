// Path text on POSIX: the system's paths are bytes, mostly UTF-8; bytes
// that are not become lone surrogates and come back unchanged. Names are
// compared exactly, as the file system compares them.
#include <cstdint>
#include <functional>

#include "platform/PathRules.h"

// Path text is written by the encoder that writes every output, one of the
// character rules below platform/.
#include "text/Utf8Encoder.h"

namespace carvelin {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// The length of the strict UTF-8 form that begins at s[i] (shortest form
// only, no surrogates, nothing above U+10FFFF), or 0 when none begins there.
std::size_t ValidFormLength(std::string_view s, std::size_t i, char32_t& value) {
  const auto at = [&](std::size_t k) -> unsigned {
    return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u;
  };
  const unsigned b0 = at(0);
  const auto cont = [&](std::size_t k) { return (at(k) & 0xC0u) == 0x80u; };
  if (b0 < 0x80) {
    value = b0;
    return 1;
  }
  if (b0 >= 0xC2 && b0 <= 0xDF && cont(1)) {
    value = ((b0 & 0x1Fu) << 6) | (at(1) & 0x3Fu);
    return 2;
  }
  if (b0 >= 0xE0 && b0 <= 0xEF && cont(1) && cont(2)) {
    value = ((b0 & 0x0Fu) << 12) | ((at(1) & 0x3Fu) << 6) | (at(2) & 0x3Fu);
    if (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4 && cont(1) && cont(2) && cont(3)) {
    value =
        ((b0 & 0x07u) << 18) | ((at(1) & 0x3Fu) << 12) | ((at(2) & 0x3Fu) << 6) | (at(3) & 0x3Fu);
    if (value < 0x10000 || value > 0x10FFFF) return 0;
    return 4;
  }
  return 0;
}

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::u16string PathToText(NativePathView bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t v = 0;
    const std::size_t n = ValidFormLength(bytes, i, v);
    if (n == 0) {
      text += static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[i]));
      ++i;
      continue;
    }
    if (v >= 0x10000) {
      text += static_cast<char16_t>(0xD800 + ((v - 0x10000) >> 10));
      text += static_cast<char16_t>(0xDC00 + ((v - 0x10000) & 0x3FF));
    } else {
      text += static_cast<char16_t>(v);
    }
    i += n;
  }
  return text;
}

NativePath PathFromText(std::u16string_view text) {
  // Runs of text between escaped bytes go through the encoder whole; a run
  // holds only whole pairs, so no half is left pending at its end.
  std::string bytes(detail::MaxUtf8Bytes(text.size()), '\0');
  auto* const begin = reinterpret_cast<std::uint8_t*>(bytes.data());
  std::uint8_t* out = begin;
  char16_t pendingHigh = 0;
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (IsHigh(u) && i + 1 < text.size() && IsLow(text[i + 1])) {
      ++i;
    } else if (u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF) {
      out = detail::EncodeUtf8UnitsKeepingCr(text.data() + run, i - run, out, pendingHigh);
      *out++ = static_cast<std::uint8_t>(u - kEscapeBase);
      run = i + 1;
    } else if (u == 0 || IsHigh(u) || IsLow(u)) {
      // No file name gives this text (a zero byte would also cut the name
      // short at the system call), so it names no file: an empty path,
      // which every open refuses, rather than a guess at another name.
      return {};
    }
  }
  out = detail::EncodeUtf8UnitsKeepingCr(text.data() + run, text.size() - run, out, pendingHigh);
  bytes.resize(static_cast<std::size_t>(out - begin));
  return bytes;
}

bool SamePathText(std::u16string_view a, std::u16string_view b) noexcept { return a == b; }

std::size_t PathTextHash(std::u16string_view path) noexcept {
  return std::hash<std::u16string_view>{}(path);
}

std::string TextToOutputBytes(std::u16string_view text) { return PathFromText(text); }

}  // namespace carvelin
