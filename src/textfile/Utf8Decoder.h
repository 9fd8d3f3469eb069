// The UTF-8 rules of loading: the test that tells UTF-8 from the code page,
// and the decoder. Both are one forward pass and never read past the count
// they are given.
#pragma once

#include <cstddef>
#include <cstdint>

namespace carvelin::detail {

enum class Utf8TestResult {
  asciiOnly,  // no byte has its top bit set
  utf8,       // some do, and every form is whole
  notUtf8,    // a byte that begins no form, or a form without its continuation bytes
};

// Tests count bytes in one pass. A form is whole when its lead (C0..DF,
// E0..EF, F0..F7) has as many continuation bytes (80..BF) behind it as the
// form needs. Nothing else is checked: overlong forms, encoded surrogates
// and values above U+10FFFF pass. A form that runs past count fails.
Utf8TestResult TestUtf8(const std::uint8_t* bytes, std::size_t count) noexcept;

// Decodes count bytes into out, which has room for count units, and returns
// the number of units written. Decoding ends at a zero byte where a form
// begins and at a form that decodes to U+0000 (C0 80); a form cut short by
// count takes zeros for its missing bytes and ends the text.
//   01..7F                 one unit
//   C0..DF + 1 byte        one unit from 11 bits, the byte unchecked
//   E0..EF + 2 bytes       one unit from 16 bits, the bytes unchecked
//   F0..F4 + 3 bytes 80..BF of value U+10000..U+10FFFF
//                          a surrogate pair
//   any other byte         U+FFFD, and decoding goes on at the next byte
std::size_t DecodeUtf8Into(const std::uint8_t* bytes, std::size_t count, char16_t* out) noexcept;

// The same, with the line-end pass done on the way: of the decoded units,
// CR LF, LF and CR each become one CR (the LF of CR LF may itself come from
// any form that decodes to LF).
std::size_t DecodeUtf8FoldingLineEnds(const std::uint8_t* bytes, std::size_t count,
                                      char16_t* out) noexcept;

// DecodeUtf8FoldingLineEnds and TestUtf8 in one pass: when TestUtf8 would
// not give notUtf8 for the count bytes, returns true with length set to the
// number of units written, as DecodeUtf8FoldingLineEnds writes them.
// Otherwise returns false, having written part of out, often after reading
// only the start of the bytes.
bool DecodeUtf8FoldingLineEndsIfUtf8(const std::uint8_t* bytes, std::size_t count, char16_t* out,
                                     std::size_t& length) noexcept;

}  // namespace carvelin::detail
