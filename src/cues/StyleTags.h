// The style markup of caption lines that outputs treat apart: the bold,
// italic and underline tags, font tags, and the override blocks some
// editors leave ({\an8}). Tags are found within one line, never across a
// line end; names are matched with A-Z case ignored.
#pragma once

#include <cstddef>
#include <string_view>

namespace carvelin::detail {

// The length of the font tag at line[p] (a "<"): "</font>", or "<font"
// followed by ">" or by white space and anything up to the next ">", white
// space allowed before the ">" of "</font>"; 0 when none begins there.
std::size_t FontTagLength(std::u16string_view line, std::size_t p) noexcept;

// The length of the bold, italic or underline tag at line[p] (a "<"):
// "<b>", "<i>", "<u>" or their end tags, white space allowed before the
// ">"; 0 when none begins there.
std::size_t SimpleStyleTagLength(std::u16string_view line, std::size_t p) noexcept;

// The length of the override block at line[p] (a "{"): "{\" and anything up
// to the next "}"; 0 when none begins there.
std::size_t OverrideBlockLength(std::u16string_view line, std::size_t p) noexcept;

}  // namespace carvelin::detail
