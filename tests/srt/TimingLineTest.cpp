// The searches that find cues: timing lines and blank lines, on loaded text
// (every line end a single CR).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "srt/SrtRewriter.h"

namespace carvelin {
namespace {

// Both lines are 29 units long, or 30 with a CR; the expected lengths and positions below are
// built on that.
constexpr std::u16string_view kT1 = u"00:00:01,000 --> 00:00:02,000";
constexpr std::u16string_view kT2 = u"00:00:03,000 --> 00:00:04,000";

// Adds no CR, so each case writes its own line ends and can leave the last line open.
std::u16string Cat(std::initializer_list<std::u16string_view> parts) {
  std::u16string text;
  for (const auto part : parts) text += part;
  return text;
}

std::int32_t Length(std::u16string_view text) { return static_cast<std::int32_t>(text.size()); }

struct LineCase {
  const char* name;
  std::u16string text;
  std::int32_t expected;  // IsTimingLine's result on the whole text
};

TEST(IsTimingLine, AcceptsTheTemplateAndLinesThatGoOnToTheirCr) {
  // The result counts the units up to and including the first CR: 29 + 1 = 30 for bare times, and
  // 29 + 27 + 1 = 57 with the coordinates. Digits are not checked for range, so 99:99:99,999
  // passes, and so does an end before the start.
  const LineCase cases[] = {
      {"times and CR", u"00:01:02,345 --> 00:01:04,000\r", 30},
      {"any digits, end before start", u"99:99:99,999 --> 00:00:00,000\r", 30},
      {"text after the CR is not counted", Cat({kT1, u"\rHello"}), 30},
      {"trailing space", Cat({kT1, u" \r"}), 31},
      {"trailing TAB", Cat({kT1, u"\t\r"}), 31},
      {"position coordinates", Cat({kT1, u"  X1:100 X2:200 Y1:10 Y2:20\rA"}), 57},
      {"goes on to the first CR only", Cat({kT1, u" x\r\r"}), 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CSrtRewriter::IsTimingLine(c.text.data(), Length(c.text)), c.expected);
  }
}

TEST(IsTimingLine, RejectsEveryOtherShape) {
  // 0 means no timing line. This check knows the strict template alone: periods, one-digit hours
  // and a tight arrow fail here, although FindTimingLine accepts such loose forms at a line start.
  // Even complete times fail without a CR behind them.
  const LineCase cases[] = {
      {"periods for commas", u"00:00:01.000 --> 00:00:02.000\r", 0},
      {"one-digit hours", u"0:00:01,000 --> 0:00:02,000\r", 0},
      {"three-digit hours", u"100:00:01,000 --> 100:00:02,000\r", 0},
      {"two-digit milliseconds", u"00:00:01,00 --> 00:00:02,000\r", 0},
      {"no spaces around the arrow", u"00:00:01,000-->00:00:02,000\r", 0},
      {"one hyphen", u"00:00:01,000 -> 00:00:02,000\r", 0},
      {"fullwidth digit",
       u"\uFF10"
       u"0:00:01,000 --> 00:00:02,000\r",
       0},
      {"letter right after the end time", Cat({kT1, u"x\r"}), 0},
      {"LF is no line end here", Cat({kT1, u"\n"}), 0},
      {"times end the text", std::u16string(kT1), 0},
      {"goes on to the end without a CR", Cat({kT1, u" X1:100"}), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CSrtRewriter::IsTimingLine(c.text.data(), Length(c.text)), c.expected);
  }
}

TEST(IsTimingLine, ReadsOnlyTheUnitsItIsGiven) {
  const std::u16string text = Cat({kT1, u" X1:100\r"});
  // The times fit into 29 units, but the CR that must close the line does not. The next check
  // stops one unit short of the CR, so the length passed in decides and not what lies behind it in
  // memory.
  EXPECT_EQ(CSrtRewriter::IsTimingLine(text.data(), 29), 0);
  EXPECT_EQ(CSrtRewriter::IsTimingLine(text.data(), Length(text) - 1), 0);
  EXPECT_EQ(CSrtRewriter::IsTimingLine(text.data(), Length(text)), Length(text));
}

// Both start and expected are positions in the whole text; the result is not relative to start,
// and -1 means nothing was found.
struct SearchCase {
  const char* name;
  std::u16string text;
  std::int32_t start;
  std::int32_t expected;
};

TEST(FindTimingLine, FindsTheFirstTimingLineAtOrAfterStart) {
  // A strict line may begin inside a line, so "xx" before it gives 2. The near miss has 29 units
  // with its CR, which puts the next line at 29. From start 1 in a text of 30 units only 29
  // remain, too few for times and a CR. With several times on one line and a single CR at the end,
  // the first one wins, since it goes on after a blank to that CR.
  const SearchCase cases[] = {
      {"empty text", u"", 0, -1},
      {"at the start", Cat({kT1, u"\r"}), 0, 0},
      {"inside a line", Cat({u"xx", kT1, u"\rA"}), 0, 2},
      {"where three-digit hours end inside a line", Cat({u"x1", kT1, u"\r"}), 0, 2},
      {"after near misses", Cat({u"00:00:01,00 --> 00:00:02,000\r", kT2, u"\r"}), 0, 29},
      {"skips one before start", Cat({kT1, u"\r", kT2, u"\r"}), 1, 30},
      {"start too close to the end", Cat({kT1, u"\r"}), 1, -1},
      {"start beyond the end", Cat({kT1, u"\r"}), 40, -1},
      {"timing line ends the text without CR", Cat({u"1\r", kT1}), 0, -1},
      {"no CR after any of several lines that go on", Cat({kT1, u" ", kT1, u" ", kT1, u" X1:1"}), 0,
       -1},
      {"one CR behind several lines that go on", Cat({kT1, u" ", kT1, u" ", kT1, u"\r"}), 0, 0},
      {"times followed by a letter, then a timing line", Cat({u"x ", kT1, u"x ", kT1, u"\r"}), 0,
       33},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CSrtRewriter::FindTimingLine(c.text.data(), Length(c.text), c.start), c.expected);
  }
}

// The loose forms count at a line start only, and there they win over a
// strict line further on.
TEST(FindTimingLine, FindsLooseFormsAtLineStarts) {
  // This form has 27 units, so "x ", the form and its CR put the strict line in the mixed case at
  // 30.
  constexpr std::u16string_view kLoose = u"0:00:01.000 --> 0:00:02.000";
  // Whether start is a line start depends on the unit before it: start 2 behind a CR matches,
  // start 1 behind a digit does not. "1" before kT1 reads as hours of 100 at the line start, so
  // the result is 0 and not 1, where the strict line begins.
  const SearchCase cases[] = {
      {"at the start of the text", Cat({kLoose, u"\r"}), 0, 0},
      {"behind a CR", Cat({u"1\r", kLoose, u"\r"}), 0, 2},
      {"at start, a line start", Cat({u"1\r", kLoose, u"\r"}), 2, 2},
      {"at start, inside a line", Cat({u"1", kLoose, u"\r"}), 1, -1},
      {"behind a space", Cat({u" ", kLoose, u"\r"}), 0, -1},
      {"behind a TAB", Cat({u"\t", kLoose, u"\r"}), 0, -1},
      {"behind a byte-order mark", Cat({u"\uFEFF", kLoose, u"\r"}), 0, -1},
      {"inside a line, then a strict line", Cat({u"x ", kLoose, u"\r", kT2, u"\r"}), 0, 30},
      {"three-digit hours before a strict line", Cat({u"1", kT1, u"\r"}), 0, 0},
      {"going on to a CR", Cat({kLoose, u" X1:1\r"}), 0, 0},
      {"cut short by the end of the text", Cat({u"1\r", kLoose}), 0, -1},
      {"going on to the end without a CR", Cat({kLoose, u" X1:1"}), 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CSrtRewriter::FindTimingLine(c.text.data(), Length(c.text), c.start), c.expected);
  }
}

TEST(FindBlankLine, FindsTheFirstBlankLineAtOrAfterStart) {
  // The result is the position of the CR before the blank line, not of the blank line itself: "a\r
  // \rb" gives 1. The blank line may be the open end of the text if it holds at least one unit, as
  // in "a\r \x1A"; a single CR at the very end has no blank line behind it.
  const SearchCase cases[] = {
      {"empty text", u"", 0, -1},
      {"one CR", u"\r", 0, -1},
      {"two CRs", u"\r\r", 0, 0},
      {"at an odd position", u"a\r\r", 0, 1},
      {"at an even position", u"ab\r\r", 0, 2},
      {"after a single CR", u"a\rb\r\r", 0, 3},
      {"the first of three CRs", u"abc\r\r\r", 0, 3},
      {"three CRs from the middle one", u"\r\r\r", 1, 1},
      {"single CRs only", u"a\rb\rc\r", 0, -1},
      {"start past the blank line", u"a\r\rb", 2, -1},
      {"start at the last unit", u"\r\r", 1, -1},
      {"start beyond the end", u"\r\r", 5, -1},
      {"a line of spaces", u"a\r  \rb", 0, 1},
      {"a line of white space and controls",
       u"a\r\t\u00A0\u3000\x1A\x7F\r"
       u"b",
       0, 1},
      {"a blank line that ends the text", u"a\r \x1A", 0, 1},
      {"blanks before a visible unit", u"a\r  b\r\r", 0, 5},
      {"a zero-width space is visible", u"a\r\u200B\rb", 0, -1},
      {"a byte-order mark is visible", u"a\r\uFEFF\rb", 0, -1},
      {"a C1 control is visible", u"a\r\u0080\rb", 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CSrtRewriter::FindBlankLine(c.text.data(), Length(c.text), c.start), c.expected);
  }
  // Longer lines, with the blank line and single CRs at every place.
  for (std::int32_t at = 0; at < 12; ++at) {
    SCOPED_TRACE(at);
    std::u16string text;
    // Fills the first places with x and puts single CRs at 1, 5 and 9. The last filler is kept an
    // x, because a CR there would join the two that follow and move the blank line one place
    // forward.
    for (std::int32_t k = 0; k < at; ++k) text += k % 4 == 1 && k + 1 < at ? u'\r' : u'x';
    // A single CR after the blank line must not be taken for another one.
    text += u"\r\rx\rxxxx";
    for (std::int32_t start = 0; start <= at; ++start) {
      EXPECT_EQ(CSrtRewriter::FindBlankLine(text.data(), Length(text), start), at);
    }
    // From the second CR of the pair an x follows, so that CR begins no blank line.
    EXPECT_EQ(CSrtRewriter::FindBlankLine(text.data(), Length(text), at + 1), -1);
  }
}

}  // namespace
}  // namespace carvelin
