#include "textfile/Cp949Encoder.h"

#include <array>

#include "platform/AnsiCodePage.h"

namespace carvelin {

namespace {

// The code of every unit, made in place in static storage, so that making
// it allocates nothing. Codes are visited in increasing order (every single
// byte lies below every pair), so the first code found for a unit is its
// smallest.
struct InvertedTable {
  std::array<std::uint16_t, 0x10000> codes{};

  InvertedTable() {
    const AnsiCodePageTable& table = AnsiCodePage();
    for (unsigned b = 1; b < 0x100; ++b) {
      const char16_t u = table.single[b];
      if (u != 0 && codes[u] == 0) codes[u] = static_cast<std::uint16_t>(b);
    }
    for (unsigned lead = 0; lead < 0x100; ++lead) {
      for (unsigned trail = 0; trail < 0x100; ++trail) {
        const char16_t u =
            table.PairUnit(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail));
        if (u != 0 && codes[u] == 0) codes[u] = static_cast<std::uint16_t>(lead << 8 | trail);
      }
    }
  }
};

}  // namespace

const std::uint16_t* Cp949CodeTable() noexcept {
  // 128 KiB, made on the first call; a run that writes no CP949 never makes
  // it.
  static const InvertedTable table;
  return table.codes.data();
}

std::uint16_t Cp949CodeOf(char16_t u) noexcept { return Cp949CodeTable()[u]; }

}  // namespace carvelin
