// The rewrite on text in memory: where cues begin and end, what it counts,
// how far the numbers go, and what a failing sink gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>

#include "srt/SrtRewriter.h"
#include "textfile/TextSink.h"

namespace carvelin {
namespace {

constexpr std::u16string_view kT1 = u"00:00:01,000 --> 00:00:02,000";
constexpr std::u16string_view kT2 = u"00:00:03,000 --> 00:00:04,000";
constexpr std::u16string_view kT2GoesOn = u"00:00:03,000 --> 00:00:04,000 X1:10";

// The lines, each closed by a CR.
std::u16string Lines(std::initializer_list<std::u16string_view> lines) {
  std::u16string text;
  for (const auto line : lines) {
    text += line;
    text += u'\r';
  }
  return text;
}

std::u16string Cat(std::u16string_view a, std::u16string_view b) {
  return std::u16string(a) + std::u16string(b);
}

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
      {"a cue without text ends before the next", u"1\r" + t + u"\r2\r" + t + u"B\r\r", 2},
      {"timing line inside a caption", u"1\r" + t + u"A\r" + t + u"B\r\r", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StringSink out;
    EXPECT_EQ(RewriteInto(c.text, out), c.cues);
    EXPECT_EQ(out.Text().empty(), c.cues == 0);
  }
}

struct CueCase {
  const char* name;
  std::u16string text;
  std::u16string expected;
};

// Rewriting an output must give it back unchanged, or a file rewritten twice
// would change again.
void ExpectRewrites(const CueCase& c) {
  SCOPED_TRACE(c.name);
  StringSink out;
  EXPECT_GT(RewriteInto(c.text, out), 0);
  EXPECT_EQ(out.Text(), c.expected);
  StringSink again;
  EXPECT_GT(RewriteInto(out.Text(), again), 0);
  EXPECT_EQ(again.Text(), out.Text()) << "rewriting the output changes it";
}

TEST(RewriteText, ACueWithoutCaptionEndsBeforeTheNextCue) {
  const CueCase cases[] = {
      {"blank lines, then the next number", Lines({u"1", kT1, u"", u"", u"2", kT2, u"B", u""}),
       Lines({u"1", kT1, u"", u"2", kT2, u"B", u""})},
      {"the next timing line at once", Lines({u"1", kT1, kT2, u"B"}),
       Lines({u"1", kT1, u"", u"2", kT2, u"B", u""})},
      {"the next number at once", Lines({u"1", kT1, u"2", kT2, u"B"}),
       Lines({u"1", kT1, u"", u"2", kT2, u"B", u""})},
      {"a number with leading zeros", Lines({u"1", kT1, u"", u"007", kT2, u"B"}),
       Lines({u"1", kT1, u"", u"2", kT2, u"B", u""})},
      {"the next timing line goes on after its end time",
       Lines({u"1", kT1, u"", u"2", kT2GoesOn, u"B"}),
       Lines({u"1", kT1, u"", u"2", kT2GoesOn, u"B", u""})},
      {"the last cue is empty too", Lines({u"1", kT1, u"", u"2", kT2, u""}),
       Lines({u"1", kT1, u"", u"2", kT2, u""})},
      {"the next timing line is cut short by the end of the text",
       Cat(Lines({u"1", kT1, u"", u"2"}), kT2), Lines({u"1", kT1, u"", u"2", kT2, u""})},
      {"the next timing line goes on to the end of the text",
       Cat(Lines({u"1", kT1, u""}), kT2GoesOn), Lines({u"1", kT1, u"", u"2", kT2GoesOn, u""})},
  };
  for (const auto& c : cases) ExpectRewrites(c);
}

// A timing line of any length goes out whole and unchanged, however the cue
// around it is put together.
TEST(RewriteText, KeepsLongTimingLinesWhole) {
  for (const std::size_t tail : {1u, 77u, 78u, 79u, 200u, 5000u}) {
    const std::u16string line = std::u16string(kT1) + u" " + std::u16string(tail, u'x');
    const CueCase cases[] = {
        {"with a caption", Lines({u"1", line, u"A", u"", u"2", kT2, u"B"}),
         Lines({u"1", line, u"A", u"", u"2", kT2, u"B", u""})},
        {"without a caption", Lines({u"7", line, u"", u"8", line, u"B"}),
         Lines({u"1", line, u"", u"2", line, u"B", u""})},
    };
    SCOPED_TRACE(tail);
    for (const auto& c : cases) ExpectRewrites(c);
  }
}

TEST(RewriteText, ACaptionThatLooksLikeACueStartStaysText) {
  const CueCase cases[] = {
      {"a number followed by caption text", Lines({u"1", kT1, u"42", u"A", u"", u"2", kT2, u"B"}),
       Lines({u"1", kT1, u"42", u"A", u"", u"2", kT2, u"B", u""})},
      {"a number followed by a blank line", Lines({u"1", kT1, u"", u"42", u"", kT2, u"B"}),
       Lines({u"1", kT1, u"42", u"", u"2", kT2, u"B", u""})},
      {"a number and a space", Lines({u"1", kT1, u"2 ", kT2, u"B"}),
       Lines({u"1", kT1, u"2 ", kT2, u"B", u""})},
      {"a timing line after the first caption line", Lines({u"1", kT1, u"A", kT2, u"B"}),
       Lines({u"1", kT1, u"A", kT2, u"B", u""})},
      {"a timing line cut short after the first caption line", Cat(Lines({u"1", kT1, u"A"}), kT2),
       Lines({u"1", kT1, u"A", kT2, u""})},
  };
  for (const auto& c : cases) ExpectRewrites(c);
}

TEST(RewriteText, LinesAfterAnEmptyLineStayInTheirCue) {
  const CueCase cases[] = {
      {"the second half of a caption", Lines({u"1", kT1, u"A", u"", u"B", u"", u"2", kT2, u"C"}),
       Lines({u"1", kT1, u"A", u"B", u"", u"2", kT2, u"C", u""})},
      {"several empty lines, a line right before the number",
       Lines({u"1", kT1, u"A", u"", u"", u"B", u"", u"note", u"2", kT2, u"C"}),
       Lines({u"1", kT1, u"A", u"B", u"note", u"", u"2", kT2, u"C", u""})},
      {"the next cue without a number", Lines({u"1", kT1, u"A", u"", u"B", kT2, u"C"}),
       Lines({u"1", kT1, u"A", u"B", u"", u"2", kT2, u"C", u""})},
      {"a number line that the timing line does not follow at once",
       Lines({u"1", kT1, u"A", u"", u"5", u"", kT2, u"C"}),
       Lines({u"1", kT1, u"A", u"5", u"", u"2", kT2, u"C", u""})},
      {"a line that ends in digits", Lines({u"1", kT1, u"A", u"", u"Take 2", kT2, u"C"}),
       Lines({u"1", kT1, u"A", u"Take 2", u"", u"2", kT2, u"C", u""})},
      {"units before the timing line on its line go, the line above stays",
       Lines({u"1", kT1, u"A", u"", u"5", Cat(u"xx", kT2), u"C"}),
       Lines({u"1", kT1, u"A", u"5", u"", u"2", kT2, u"C", u""})},
      {"after the last cue, up to the end of the text",
       Cat(Lines({u"1", kT1, u"A", u"", u"", u"B", u""}), u"9"),
       Lines({u"1", kT1, u"A", u"B", u"9", u""})},
      {"a timing line cut short after the last cue", Cat(Lines({u"1", kT1, u"A", u"", u"2"}), kT2),
       Lines({u"1", kT1, u"A", u"", u"2", kT2, u""})},
      {"text before the first timing line still goes", Lines({u"x", u"", u"1", kT1, u"A"}),
       Lines({u"1", kT1, u"A", u""})},
  };
  for (const auto& c : cases) ExpectRewrites(c);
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
