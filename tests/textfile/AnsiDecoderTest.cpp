// The code page conversion on its own: bytes that begin no character, the
// size bound, and the line ends folded on the way. The same table decodes on
// every platform; AnsiDecoderIconvTest checks it against iconv.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/LineEndsReference.h"
#include "textfile/AnsiDecoder.h"

namespace carvelin {
namespace {

std::u16string Decode(const std::vector<std::uint8_t>& bytes) {
  std::u16string out(bytes.size(), u'\0');
  out.resize(DecodeAnsi(bytes.data(), bytes.size(), out.data()));
  return out;
}

// Folding on the way gives what the separate line-end pass gives behind the
// plain conversion, across ASCII runs, pairs and every kind of line end.
TEST(AnsiCodePage, FoldingOnTheWayMatchesTheSeparatePass) {
  std::mt19937 random(0x0D0A);
  const std::uint8_t pieces[] = {'\r', '\n', 'a', ' ', 0xB0, 0xA1, 0xC7, 0xD1, 0x80, 0xFF, 0x00};
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::uint8_t> bytes(random() % 80);
    for (auto& b : bytes) {
      // Rarely a zero byte, so that most texts run to their end.
      do b = pieces[random() % sizeof pieces];
      while (b == 0 && random() % 8 != 0);
    }
    std::u16string separate(bytes.size() + 1, u'\0');
    separate.resize(testing::FoldLineEnds(separate.data(),
                                          DecodeAnsi(bytes.data(), bytes.size(), separate.data())));
    std::u16string folded(bytes.size(), u'\0');
    folded.resize(DecodeAnsiFoldingLineEnds(bytes.data(), bytes.size(), folded.data()));
    ASSERT_EQ(folded, separate) << "round " << round;
  }
}

struct Case {
  const char* name;
  std::vector<std::uint8_t> bytes;
  std::u16string text;
};

TEST(AnsiCodePage, BytesThatBeginNoCharacter) {
  const Case cases[] = {
      {"80 and FF alone", {0x41, 0x80, 0xFF, 0x42}, u"A\uFFFD\uFFFDB"},
      {"lead whose pair does not map keeps the next byte",
       {0xB0, 0x20, 0xB0, 0xA1},
       u"\uFFFD \uAC00"},
      {"lead before a zero byte", {0x41, 0xB0, 0x00, 0x42}, u"A\uFFFD"},
      {"lead as the last byte", {0x41, 0xB0}, u"A\uFFFD"},
      {"conversion ends at the first zero byte", {0xC7, 0xD1, 0x00, 0xC7, 0xD1}, u"\uD55C"},
      {"extended pair with an ASCII trail", {0x81, 0x41}, u"\uAC02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(c.bytes), c.text);
  }
}

TEST(AnsiCodePage, SizeBoundsThePair) {
  const std::uint8_t bytes[] = {0xB0, 0xA1};
  char16_t out[2] = {};
  ASSERT_EQ(DecodeAnsi(bytes, 1, out), 1u);
  EXPECT_EQ(out[0], u'\uFFFD');
}

}  // namespace
}  // namespace carvelin
