// CP949 as glibc's iconv converts it, from a table taken from iconv once and
// checked in (Cp949Table.inc), the same on every platform; no run pays for
// building the table.
#include "platform/AnsiCodePage.h"

#include <cstdint>

namespace carvelin {

namespace {

#include "Cp949Table.inc"

}  // namespace

const AnsiCodePageTable& AnsiCodePage() noexcept {
  static constexpr AnsiCodePageTable kTable{kSingle, kLeadRow, kPairs};
  return kTable;
}

}  // namespace carvelin
