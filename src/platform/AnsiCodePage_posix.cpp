// CP949 through glibc's iconv, asked once for every single byte and every
// two-byte pair; decoding then only looks units up in the table.
#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "platform/AnsiCodePage.h"
#include "textfile/AsciiRuns.h"
#include "textfile/LineEnds.h"

namespace carvelin {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// What the code page makes of each byte and each pair. 0 marks "does not
// map"; no byte but 00, and no pair, maps to U+0000.
struct Cp949Table {
  std::array<char16_t, 256> single{};
  std::array<bool, 256> isLead{};
  std::array<char16_t, 65536> pair{};

  Cp949Table() noexcept {
    const iconv_t cd = iconv_open("UTF-16LE", "CP949");
    if (cd == reinterpret_cast<iconv_t>(-1)) return;  // every byte above 7F then reads as U+FFFD
    for (unsigned b = 1; b < 256; ++b) {
      const std::uint8_t in[1] = {static_cast<std::uint8_t>(b)};
      const Conversion c = Convert(cd, in, 1);
      if (c.ok) single[b] = c.unit;
      isLead[b] = c.incomplete;
    }
    for (unsigned lead = 1; lead < 256; ++lead) {
      if (!isLead[lead]) continue;
      for (unsigned trail = 1; trail < 256; ++trail) {
        const std::uint8_t in[2] = {static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail)};
        const Conversion c = Convert(cd, in, 2);
        if (c.ok) pair[(lead << 8) | trail] = c.unit;
      }
    }
    iconv_close(cd);
  }

  struct Conversion {
    bool ok = false;          // the bytes made exactly one unit
    bool incomplete = false;  // the bytes begin a character that needs more
    char16_t unit = 0;
  };

  static Conversion Convert(iconv_t cd, const std::uint8_t* bytes, std::size_t size) noexcept {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
    std::size_t inLeft = size;
    unsigned char out[8];
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t outLeft = sizeof out;
    Conversion c;
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
      c.incomplete = errno == EINVAL;
      return c;
    }
    if (inLeft != 0 || sizeof out - outLeft != 2) return c;
    c.unit = static_cast<char16_t>(out[0] | (out[1] << 8));
    c.ok = c.unit != 0;
    return c;
  }
};

const Cp949Table& Table() noexcept {
  static const Cp949Table table;
  return table;
}

}  // namespace

namespace {

template <bool kFoldLineEnds>
std::size_t Decode(const std::uint8_t* bytes, std::size_t size, char16_t* out) noexcept {
  const Cp949Table& table = Table();
  char16_t* o = out;
  detail::LineEndFolder folder;
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t b = bytes[i];
    char16_t unit;
    if (b < 0x80) {
      // out has room for the 8 units, since no unit is written ahead of its
      // byte.
      if (i + 8 <= size) {
        const std::size_t run = detail::CopyPlainAsciiRun<kFoldLineEnds>(bytes + i, o);
        if (run != 0) {
          o += run;
          i += run;
          folder.WroteOthers();
          continue;
        }
      }
      if (b == 0) break;
      unit = b;
      ++i;
    } else if (table.single[b] != 0) {
      unit = table.single[b];
      ++i;
    } else if (const char16_t pair = table.isLead[b] && i + 1 < size
                                         ? table.pair[(static_cast<unsigned>(b) << 8) | bytes[i + 1]]
                                         : char16_t{0};
               pair != 0) {
      unit = pair;
      i += 2;
    } else {
      // Not the start of any character: one replacement, then the next byte
      // is read afresh, so a valid character right behind is kept.
      unit = kReplacement;
      ++i;
    }
    if constexpr (kFoldLineEnds) {
      o = folder.Put(o, unit);
    } else {
      *o++ = unit;
    }
  }
  return static_cast<std::size_t>(o - out);
}

}  // namespace

std::size_t DecodeAnsi(const std::uint8_t* bytes, std::size_t size, char16_t* out) noexcept {
  return Decode<false>(bytes, size, out);
}

std::size_t DecodeAnsiFoldingLineEnds(const std::uint8_t* bytes, std::size_t size, char16_t* out) noexcept {
  return Decode<true>(bytes, size, out);
}

}  // namespace carvelin
