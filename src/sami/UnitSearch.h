// Fast forward searches for a few code units, the scans that every tag and
// every caption goes through. Four units are tested at once in a 64-bit
// word; the exact place is then found unit by unit.
#pragma once

#include <cstdint>
#include <cstring>

namespace carvelin::detail {

inline constexpr std::uint64_t kLowUnitBits = 0x0001000100010001u;
inline constexpr std::uint64_t kHighUnitBits = 0x8000800080008000u;

inline std::uint64_t LoadFourUnits(const char16_t* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Nonzero exactly when one of the four units of word is zero.
constexpr std::uint64_t HasZeroUnit(std::uint64_t word) {
  return (word - kLowUnitBits) & ~word & kHighUnitBits;
}

// Nonzero exactly when one of the four units of word is u.
constexpr std::uint64_t HasUnit(std::uint64_t word, char16_t u) {
  return HasZeroUnit(word ^ (kLowUnitBits * u));
}

// The first position in [p, end) that holds u, or end.
inline const char16_t* FindUnit(const char16_t* p, const char16_t* end, char16_t u) {
  while (end - p >= 4 && HasUnit(LoadFourUnits(p), u) == 0) p += 4;
  while (p < end && *p != u) ++p;
  return p;
}

}  // namespace carvelin::detail
