// The word-at-a-time tests find the first place exactly, in every lane and
// behind every lane that a borrow could wrongly mark.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "text/AsciiRuns.h"
#include "text/WordScan.h"

namespace carvelin {
namespace {

// The unit searched for sits at every place of texts of every length up to
// three words, behind units that are zero after the XOR with it (the unit
// itself) or one away from it, where a borrow from a lower lane would mark
// the lane above.
TEST(WordScan, FindUnitFindsTheFirstPlace) {
  constexpr char16_t kSought = u'\r';
  for (const char16_t filler : {u'a', char16_t{kSought ^ 1}, char16_t{0}, char16_t{0xFFFF}}) {
    for (std::size_t length = 0; length <= 12; ++length) {
      for (std::size_t at = 0; at <= length; ++at) {
        std::u16string text(length, filler);
        if (at < length) text[at] = kSought;
        // A second one behind the first must not be the one found.
        if (at + 1 < length) text[at + 1] = kSought;
        SCOPED_TRACE(::testing::Message()
                     << "filler " << int{filler} << ", length " << length << ", at " << at);
        const char16_t* found = detail::FindUnit(text.data(), text.data() + length, kSought);
        EXPECT_EQ(found - text.data(), static_cast<std::ptrdiff_t>(at));
      }
    }
  }
}

// Every one-byte value at every place of eight bytes, behind plain bytes:
// the run stops in front of it exactly when a decoder must look at it.
TEST(WordScan, PlainAsciiRunStopsAtTheFirstByteToLookAt) {
  for (unsigned value = 0; value < 256; ++value) {
    for (std::size_t at = 0; at < 8; ++at) {
      std::uint8_t bytes[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
      bytes[at] = static_cast<std::uint8_t>(value);
      // A byte that stops the run, behind the one tested, when there is room.
      if (at + 1 < 8) bytes[at + 1] = 0;
      const bool plain = value != 0 && value < 0x80;
      const bool plainFolding = plain && value != '\n' && value != '\r';
      const std::size_t behind = at + 1 < 8 ? at + 1 : 8;
      SCOPED_TRACE(::testing::Message() << "byte " << value << " at " << at);
      EXPECT_EQ(detail::PlainAsciiRun<false>(bytes), plain ? behind : at);
      EXPECT_EQ(detail::PlainAsciiRun<true>(bytes), plainFolding ? behind : at);
    }
  }
}

}  // namespace
}  // namespace carvelin
