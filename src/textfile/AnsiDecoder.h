// Text in the system's ANSI code page (platform/AnsiCodePage: CP949), read
// into UTF-16 in one forward pass that never reads past the size it is
// given.
#pragma once

#include <cstddef>
#include <cstdint>

namespace carvelin {

// Converts bytes up to the first zero byte (or size bytes, whichever comes
// first) into UTF-16 units written to out, which must have room for size
// units. A byte that cannot start a valid character (0x80, 0xFF, a lead byte
// whose pair does not map) becomes U+FFFD and conversion goes on at the next
// byte. Returns the number of units written. Never throws.
std::size_t DecodeAnsi(const std::uint8_t* bytes, std::size_t size, char16_t* out) noexcept;

// The same, with the line-end pass done on the way: of the converted units,
// CR LF, LF and CR each become one CR.
std::size_t DecodeAnsiFoldingLineEnds(const std::uint8_t* bytes, std::size_t size,
                                      char16_t* out) noexcept;

}  // namespace carvelin
