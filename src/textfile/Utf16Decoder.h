// UTF-16 files with a byte-order mark, little- or big-endian: the units are
// taken as they are up to the first U+0000, line ends folded on the way.
#pragma once

#include <cstddef>
#include <cstdint>

namespace carvelin::detail {

// Reads the whole units among count bytes (an odd last byte is ignored) into
// out, which has room for count / 2 units, low byte first unless bigEndian.
// Stops before the first U+0000. CR LF, LF and CR each become one CR.
// Returns the number of units written.
std::size_t DecodeUtf16FoldingLineEnds(const std::uint8_t* bytes, std::size_t count, bool bigEndian,
                                       char16_t* out) noexcept;

}  // namespace carvelin::detail
