/*
 * Joins byte pairs into units in one forward pass, with one LineEndFolder kept across the whole
 * loop.
 */
#include "textfile/Utf16Decoder.h"

#include "textfile/LineEnds.h"

namespace carvelin::detail {

std::size_t DecodeUtf16FoldingLineEnds(const std::uint8_t* bytes, std::size_t count, bool bigEndian,
                                       char16_t* out) noexcept {
  const std::size_t units = count / 2;
  // Index of the high byte within a pair: little-endian 41 00 is U+0041, so it is 1 there.
  const unsigned high = bigEndian ? 0 : 1;
  char16_t* o = out;
  LineEndFolder folder;
  for (std::size_t k = 0; k < units; ++k) {
    const auto unit = static_cast<char16_t>(bytes[2 * k + high] << 8 | bytes[2 * k + (1 - high)]);
    if (unit == 0) break;
    o = folder.Put(o, unit);
  }
  return static_cast<std::size_t>(o - out);
}

}  // namespace carvelin::detail
