// Path text on POSIX: the system's paths are bytes, mostly UTF-8; bytes
// that are not become lone surrogates and come back unchanged. Names are
// compared exactly, as the file system compares them.
#include <cstdint>
#include <functional>

#include "platform/PathRules.h"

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

void AppendUtf8(std::string& out, char32_t v) {
  if (v < 0x80) {
    out += static_cast<char>(v);
  } else if (v < 0x800) {
    out += static_cast<char>(0xC0 | (v >> 6));
    out += static_cast<char>(0x80 | (v & 0x3F));
  } else if (v < 0x10000) {
    out += static_cast<char>(0xE0 | (v >> 12));
    out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (v & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (v >> 18));
    out += static_cast<char>(0x80 | ((v >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (v & 0x3F));
  }
}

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
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      AppendUtf8(bytes,
                 0x10000 + ((static_cast<char32_t>(u - 0xD800) << 10) | (text[i + 1] - 0xDC00u)));
      ++i;
    } else if (u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF) {
      bytes += static_cast<char>(u - kEscapeBase);
    } else if (u == 0 || (u >= 0xD800 && u <= 0xDFFF)) {
      // No file name gives this text (a zero byte would also cut the name
      // short at the system call), so it names no file: an empty path,
      // which every open refuses, rather than a guess at another name.
      return {};
    } else {
      AppendUtf8(bytes, u);
    }
  }
  return bytes;
}

bool SamePathText(std::u16string_view a, std::u16string_view b) noexcept { return a == b; }

std::size_t PathTextHash(std::u16string_view path) noexcept {
  return std::hash<std::u16string_view>{}(path);
}

std::string TextToOutputBytes(std::u16string_view text) { return PathFromText(text); }

}  // namespace carvelin
