// The system's ANSI code page: CP949, the Korean code page, on every platform
// (a Windows machine's own code page is seldom Korean), as one table taken
// from glibc's iconv (every single byte and every two-byte pair), so that a
// file gives the same text everywhere. Text is decoded through it by
// textfile/AnsiDecoder.
#pragma once

#include <cstdint>

namespace carvelin {

struct AnsiCodePageTable {
  // The unit of each byte that is a character on its own, else 0 (only the
  // byte 00 stands for U+0000).
  const char16_t* single;
  // For each byte, 0 when it begins no pair, else 1 + its row in pairs.
  const std::uint8_t* leadRow;
  // The unit of each pair, by the lead's row and the trail byte; 0 when the
  // pair does not map.
  const char16_t (*pairs)[256];

  // The unit of the pair lead, trail, or 0 when lead begins no pair or the
  // pair does not map.
  char16_t PairUnit(std::uint8_t lead, std::uint8_t trail) const {
    const unsigned row = leadRow[lead];
    return row == 0 ? char16_t{0} : pairs[row - 1][trail];
  }
};

// The table of the code page, the same in every run.
const AnsiCodePageTable& AnsiCodePage() noexcept;

}  // namespace carvelin
