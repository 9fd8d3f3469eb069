// Several bytes or UTF-16 units tested at once in one 64-bit word: the
// searches through runs of text that the decoders, the encoder and the
// converters make. A word holds eight bytes or four units, the first in the
// lowest bits whatever the machine's byte order, so the lowest lane marked
// by a test is the first place in the text.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace carvelin::detail {

// The lanes of a word for Lane (std::uint8_t or char16_t).
template <typename Lane>
struct WordLanes {
  static_assert(sizeof(Lane) == 1 || sizeof(Lane) == 2);
  static constexpr std::size_t kCount = sizeof(std::uint64_t) / sizeof(Lane);
  static constexpr int kBits = 8 * sizeof(Lane);
  // 1 in every lane, and the top bit of every lane.
  static constexpr std::uint64_t kLow = std::numeric_limits<std::uint64_t>::max() /
                                        std::numeric_limits<std::make_unsigned_t<Lane>>::max();
  static constexpr std::uint64_t kHigh = kLow << (kBits - 1);
};

// The kCount lanes from p on, the first in the lowest bits.
template <typename Lane>
std::uint64_t LoadWord(const Lane* p) {
  std::uint64_t word;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, p, sizeof word);
  } else {
    word = 0;
    for (std::size_t k = WordLanes<Lane>::kCount; k-- > 0;) {
      word = word << WordLanes<Lane>::kBits | static_cast<std::make_unsigned_t<Lane>>(p[k]);
    }
  }
  return word;
}

// The top bit of each lane of word that is zero. Nonzero exactly when some
// lane is zero, but only the lowest bit set is exact: a borrow can mark a
// lane above it that is not zero. An OR of such results is as exact in its
// lowest bit.
template <typename Lane>
constexpr std::uint64_t ZeroLanes(std::uint64_t word) {
  return (word - WordLanes<Lane>::kLow) & ~word & WordLanes<Lane>::kHigh;
}

// The same for the lanes of word that equal value.
template <typename Lane>
constexpr std::uint64_t LanesEqualTo(std::uint64_t word, Lane value) {
  return ZeroLanes<Lane>(word ^ (WordLanes<Lane>::kLow * static_cast<std::uint64_t>(value)));
}

// The index of the lane of the lowest bit set in marks (marks != 0).
template <typename Lane>
constexpr std::size_t FirstMarkedLane(std::uint64_t marks) {
  return static_cast<std::size_t>(std::countr_zero(marks)) / WordLanes<Lane>::kBits;
}

// The first position in [p, end) that holds value, or end. Four units are
// looked at once as long as four are left.
inline const char16_t* FindUnit(const char16_t* p, const char16_t* end, char16_t value) {
  for (; end - p >= 4; p += 4) {
    const std::uint64_t marks = LanesEqualTo(LoadWord(p), value);
    if (marks != 0) return p + FirstMarkedLane<char16_t>(marks);
  }
  while (p < end && *p != value) ++p;
  return p;
}

// The first position in [p, end) that holds a or b, or end, four units at a
// time as FindUnit.
inline const char16_t* FindEitherUnit(const char16_t* p, const char16_t* end, char16_t a,
                                      char16_t b) {
  for (; end - p >= 4; p += 4) {
    const std::uint64_t word = LoadWord(p);
    const std::uint64_t marks = LanesEqualTo(word, a) | LanesEqualTo(word, b);
    if (marks != 0) return p + FirstMarkedLane<char16_t>(marks);
  }
  while (p < end && *p != a && *p != b) ++p;
  return p;
}

// The same for any of the units given, a word at a time as FindUnit: one
// pass that looks for several units costs little more than one.
template <typename... Units>
const char16_t* FindAnyUnit(const char16_t* p, const char16_t* end, Units... units) {
  static_assert((std::is_same_v<Units, char16_t> && ...));
  const auto marksAt = [&](const char16_t* at) {
    const std::uint64_t word = LoadWord(at);
    return (LanesEqualTo(word, units) | ...);
  };
  // Two words a round while eight units are left: the tests of one word are
  // many, and the loop's own work is shared by two.
  for (; end - p >= 8; p += 8) {
    const std::uint64_t first = marksAt(p);
    const std::uint64_t second = marksAt(p + 4);
    if ((first | second) == 0) continue;
    return first != 0 ? p + FirstMarkedLane<char16_t>(first)
                      : p + 4 + FirstMarkedLane<char16_t>(second);
  }
  for (; end - p >= 4; p += 4) {
    const std::uint64_t marks = marksAt(p);
    if (marks != 0) return p + FirstMarkedLane<char16_t>(marks);
  }
  while (p < end && ((*p != units) && ...)) ++p;
  return p;
}

}  // namespace carvelin::detail
