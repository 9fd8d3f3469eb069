// The rewrite on text in memory: what it counts, how far the numbers go,
// and what a failing sink gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "srt/SrtRewriter.h"
#include "textfile/TextSink.h"

namespace carvelin {
namespace {

constexpr std::u16string_view kT1 = u"00:00:01,000 --> 00:00:02,000";

std::int32_t RewriteInto(std::u16string_view text, StringSink& out) {
  return CSrtRewriter::RewriteText(text.data(), static_cast<std::int32_t>(text.size()), out);
}

TEST(RewriteText, CountsTheCuesItWrites) {
  struct Case {
    const char* name;
    std::u16string text;
    std::int32_t cues;
  };
  const std::u16string t = std::u16string(kT1) + u"\r";
  const Case cases[] = {
      {"empty text", u"", 0},
      {"no timing line", u"1\rHello\r\r", 0},
      {"timing line alone", t, 1},
      {"three cues", u"1\r" + t + u"A\r\r2\r" + t + u"B\r\r3\r" + t + u"C", 3},
      {"a cue without text takes in the next", u"1\r" + t + u"\r2\r" + t + u"B\r\r", 1},
      {"timing line inside a caption", u"1\r" + t + u"A\r" + t + u"B\r\r", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StringSink out;
    EXPECT_EQ(RewriteInto(c.text, out), c.cues);
    EXPECT_EQ(out.Text().empty(), c.cues == 0);
  }
}

// Numbers are written whole however many cues there are; the input's own
// numbers (all 0 here) play no part.
TEST(RewriteText, NumbersManyCuesInOrder) {
  constexpr int kCues = 123456;
  std::u16string input;
  std::u16string expected;
  for (int i = 1; i <= kCues; ++i) {
    input += u"0\r";
    input += kT1;
    input += u"\rx\r\r";
    for (const char c : std::to_string(i)) expected += static_cast<char16_t>(c);
    expected += u"\r";
    expected += kT1;
    expected += u"\rx\r\r";
  }
  StringSink out;
  EXPECT_EQ(RewriteInto(input, out), kCues);
  EXPECT_EQ(out.Text(), expected);
}

TEST(RewriteText, ReportsASinkThatRunsOutOfMemory) {
  class FullSink final : public ITextSink {
   public:
    using ITextSink::Append;
    void Append(const char16_t*, std::size_t) override { throw std::bad_alloc(); }
  };
  const std::u16string text = std::u16string(kT1) + u"\rA\r\r";
  FullSink out;
  EXPECT_EQ(CSrtRewriter::RewriteText(text.data(), static_cast<std::int32_t>(text.size()), out),
            CSrtRewriter::kRewriteFailed);
}

}  // namespace
}  // namespace carvelin
