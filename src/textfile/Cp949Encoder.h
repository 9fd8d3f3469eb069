// Text written in CP949, the code page Korean players and old TVs read: the
// table that reading uses (platform/AnsiCodePage), inverted, so that a
// written file reads back as the same text.
#pragma once

#include <cstdint>

namespace carvelin {

// The CP949 code of the unit u: a byte below 0x80 for a unit that is one,
// else the two bytes lead * 256 + trail; where several codes read as u, the
// smallest. 0 when CP949 holds no character that reads as u, but for U+0000
// itself, whose code is the byte 00. Surrogate halves have no code. The
// table is made on the first call, thread-safely. Never throws.
std::uint16_t Cp949CodeOf(char16_t u) noexcept;

// Cp949CodeOf for every unit, indexed by the unit: for loops that look up
// many units, and so ask once.
const std::uint16_t* Cp949CodeTable() noexcept;

}  // namespace carvelin
