#include "textfile/Utf16Decoder.h"

#include <bit>
#include <cstring>

#include "text/WordScan.h"
#include "textfile/LineEnds.h"

namespace carvelin::detail {

namespace {

using UnitLanes = WordLanes<char16_t>;

// The four units of a big-endian word in the machine's order.
constexpr std::uint64_t SwapUnitBytes(std::uint64_t word) {
  constexpr std::uint64_t kLowBytes = 0x00FF00FF00FF00FFu;
  return (word >> 8 & kLowBytes) | (word & kLowBytes) << 8;
}

// Copies the units from bytes + 2 * k on, four at a time, while none of the
// four ends the text or a line; returns the first unit not copied.
std::size_t CopyPlainRun(const std::uint8_t* bytes, std::size_t k, std::size_t units,
                         bool bigEndian, char16_t*& out) {
  if constexpr (std::endian::native == std::endian::little) {
    for (; units - k >= UnitLanes::kCount; k += UnitLanes::kCount) {
      std::uint64_t word;
      std::memcpy(&word, bytes + 2 * k, sizeof word);
      if (bigEndian) word = SwapUnitBytes(word);
      if ((ZeroLanes<char16_t>(word) | LanesEqualTo<char16_t>(word, u'\r') |
           LanesEqualTo<char16_t>(word, u'\n')) != 0) {
        break;
      }
      std::memcpy(out, &word, sizeof word);
      out += UnitLanes::kCount;
    }
  }
  return k;
}

}  // namespace

std::size_t DecodeUtf16FoldingLineEnds(const std::uint8_t* bytes, std::size_t count, bool bigEndian,
                                       char16_t* out) noexcept {
  const std::size_t units = count / 2;
  const unsigned high = bigEndian ? 0 : 1;
  char16_t* o = out;
  LineEndFolder folder;
  std::size_t k = 0;
  while (true) {
    const std::size_t runEnd = CopyPlainRun(bytes, k, units, bigEndian, o);
    if (runEnd != k) folder.WroteOthers();
    k = runEnd;
    if (k == units) break;
    const auto unit = static_cast<char16_t>(bytes[2 * k + high] << 8 | bytes[2 * k + (1 - high)]);
    if (unit == 0) break;
    o = folder.Put(o, unit);
    ++k;
  }
  return static_cast<std::size_t>(o - out);
}

}  // namespace carvelin::detail
