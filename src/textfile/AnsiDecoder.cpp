#include "textfile/AnsiDecoder.h"

#include "platform/AnsiCodePage.h"
#include "text/AsciiRuns.h"
#include "textfile/LineEnds.h"

namespace carvelin {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

template <bool kFoldLineEnds>
std::size_t Decode(const std::uint8_t* bytes, std::size_t size, char16_t* out) noexcept {
  // A copy of the three pointers, so the loop keeps them in registers.
  const AnsiCodePageTable table = AnsiCodePage();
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
    } else if (const char16_t pair = i + 1 < size ? table.PairUnit(b, bytes[i + 1]) : char16_t{0};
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

std::size_t DecodeAnsiFoldingLineEnds(const std::uint8_t* bytes, std::size_t size,
                                      char16_t* out) noexcept {
  return Decode<true>(bytes, size, out);
}

}  // namespace carvelin
