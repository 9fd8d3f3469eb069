// The UTF-8 form that every output takes: CR as CR LF, a surrogate pair as
// one 4-byte form, a lone surrogate half as EF BF BD. Path text is written
// by the same encoder, its CRs as they are.
#pragma once

#include <cstddef>
#include <cstdint>

namespace carvelin::detail {

// The most bytes that EncodeUtf8Units writes for count units.
constexpr std::size_t MaxUtf8Bytes(std::size_t count) { return 3 * count + 3; }

// Encodes count units at out and returns the position behind the last byte.
// pendingHigh carries a high surrogate half from one call to the next, so a
// pair split between two calls still becomes one 4-byte form; it is 0 when
// nothing is pending. U+0000 is written as the byte 00 like any other unit.
std::uint8_t* EncodeUtf8Units(const char16_t* text, std::size_t count, std::uint8_t* out,
                              char16_t& pendingHigh) noexcept;

// The same with CR written as the one byte 0D, as a file name spells it.
std::uint8_t* EncodeUtf8UnitsKeepingCr(const char16_t* text, std::size_t count, std::uint8_t* out,
                                       char16_t& pendingHigh) noexcept;

// Ends the text: a high half still pending had no low half behind it and is
// written as EF BF BD. Writes at most 3 bytes.
std::uint8_t* FinishUtf8Units(std::uint8_t* out, char16_t& pendingHigh) noexcept;

}  // namespace carvelin::detail
