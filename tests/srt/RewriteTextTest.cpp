// The rewrite on text in memory: where cues begin and end, what it counts,
// how far the numbers go, and what a failing sink gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "srt/SrtRewriter.h"
#include "textfile/TextSink.h"

namespace carvelin {
namespace {

constexpr std::u16string_view kT1 = u"00:00:01,000 --> 00:00:02,000";
constexpr std::u16string_view kT2 = u"00:00:03,000 --> 00:00:04,000";
// The units behind the end time belong to the timing line and must come out with it.
constexpr std::u16string_view kT2GoesOn = u"00:00:03,000 --> 00:00:04,000 X1:10";

// The lines, each closed by a CR.
std::u16string Lines(std::initializer_list<std::u16string_view> lines) {
  // An empty string in the list adds a lone CR, which is an empty line: {"1", kT1, "A", ""} ends
  // in "A\r\r", the way a written cue ends.
  std::u16string text;
  for (const auto line : lines) {
    text += line;
    text += u'\r';
  }
  return text;
}

// Adds no CR, so a text can stop in the middle of a line: with kT2 as b, the timing line is the
// very end of the input.
std::u16string Cat(std::u16string_view a, std::u16string_view b) {
  return std::u16string(a) + std::u16string(b);
}

// The result counts the cues written, not the timing lines found; a cue dropped for want of a
// caption is not in it.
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
  // A cue counts once it has a caption, even one that the end of the text cuts off, as "C" in the
  // row of three. With no text behind the first timing line, two timing lines give 1; a timing
  // line right after "A" is part of that caption and gives 1 as well.
  const Case cases[] = {
      {"empty text", u"", 0},
      {"no timing line", u"1\rHello\r\r", 0},
      {"timing line alone", t, 0},
      {"three cues", u"1\r" + t + u"A\r\r2\r" + t + u"B\r\r3\r" + t + u"C", 3},
      {"a cue without text ends before the next", u"1\r" + t + u"\r2\r" + t + u"B\r\r", 1},
      {"timing line inside a caption", u"1\r" + t + u"A\r" + t + u"B\r\r", 1},
      {"loose timing lines", u"1\r0:00:01.000 --> 0:00:02.000\rA\r\r2\r0:0:3,000-->0:0:4,000\rB",
       2},
      {"a loose timing line cut short by the end", u"1\r0:00:01.000 --> 0:00:02.000", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StringSink out;
    EXPECT_EQ(RewriteInto(c.text, out), c.cues);
    // Count and output must agree: a number or timing line written for a cue that is then dropped
    // would leave text behind a count of zero.
    EXPECT_EQ(out.Text().empty(), c.cues == 0);
  }
}

// The expected text is the whole output: cues numbered from 1, each line closed by a CR and each
// cue by an empty line.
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
  // The count must be above zero, so an input that leaves no cue cannot go through this helper;
  // tests of such inputs call RewriteInto themselves.
  EXPECT_GT(RewriteInto(c.text, out), 0);
  EXPECT_EQ(out.Text(), c.expected);
  StringSink again;
  // The second pass reads what the first wrote, so each expected text in the tables below is
  // checked as an input too.
  EXPECT_GT(RewriteInto(out.Text(), again), 0);
  EXPECT_EQ(again.Text(), out.Text()) << "rewriting the output changes it";
}

// A cue without caption goes whole, number and timing line together, and the next one takes its
// place in the count: the input's cue 2 comes out as 1.
TEST(RewriteText, ACueWithoutCaptionEndsBeforeTheNextCue) {
  // Where a number follows the first timing line at once, "2" stands where a caption would begin.
  // The timing line right behind it makes it the next cue's number, so the first cue ends empty.
  // "007" is read the same way, its zeros making no difference.
  const CueCase cases[] = {
      {"blank lines, then the next number", Lines({u"1", kT1, u"", u"", u"2", kT2, u"B", u""}),
       Lines({u"1", kT2, u"B", u""})},
      {"the next timing line at once", Lines({u"1", kT1, kT2, u"B"}),
       Lines({u"1", kT2, u"B", u""})},
      {"the next number at once", Lines({u"1", kT1, u"2", kT2, u"B"}),
       Lines({u"1", kT2, u"B", u""})},
      {"a number with leading zeros", Lines({u"1", kT1, u"", u"007", kT2, u"B"}),
       Lines({u"1", kT2, u"B", u""})},
      {"the next timing line goes on after its end time",
       Lines({u"1", kT1, u"", u"2", kT2GoesOn, u"B"}), Lines({u"1", kT2GoesOn, u"B", u""})},
      {"a cue with text between cues without",
       Lines({u"1", kT1, u"", u"2", kT2, u"B", u"", u"3", kT1}), Lines({u"1", kT2, u"B", u""})},
  };
  for (const auto& c : cases) ExpectRewrites(c);
}

// A cue without caption shows nothing, and in some players stops the cues
// behind it: it is never written, and a text of such cues gives no cue.
TEST(RewriteText, WritesNothingForCuesWithoutCaption) {
  // A tab, U+001A and U+3000 do not count as captions either. In the last two rows the text ends
  // with the timing line itself, without a CR, and that cue has no caption to write.
  const std::pair<const char*, std::u16string> cases[] = {
      {"timing lines alone", Lines({u"1", kT1, u"2", kT2})},
      {"numbers and empty lines", Lines({u"1", kT1, u"", u"2", kT2, u""})},
      {"blank-looking lines", Lines({u"1", kT1, u" \t", u"\x1A", u"2", kT2, u"\u3000"})},
      {"the next timing line cut short by the end of the text",
       Cat(Lines({u"1", kT1, u"", u"2"}), kT2)},
      {"the next timing line going on to the end of the text",
       Cat(Lines({u"1", kT1, u""}), kT2GoesOn)},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    StringSink out;
    EXPECT_EQ(RewriteInto(text, out), 0);
    EXPECT_EQ(out.Text(), u"");
  }
}

// A timing line of any length goes out whole and unchanged, however the cue
// around it is put together.
TEST(RewriteText, KeepsLongTimingLinesWhole) {
  for (const std::size_t tail : {1u, 77u, 78u, 79u, 200u, 5000u}) {
    // kT1 has 29 units and the blank one, so the lines run from 31 to 5030 units.
    const std::u16string line = std::u16string(kT1) + u" " + std::u16string(tail, u'x');
    // In the second row both cues carry the same long line, and it must come out once, under the
    // number 1: nothing of the dropped cue may reach the output.
    const CueCase cases[] = {
        {"with a caption", Lines({u"1", line, u"A", u"", u"2", kT2, u"B"}),
         Lines({u"1", line, u"A", u"", u"2", kT2, u"B", u""})},
        {"behind a cue without caption", Lines({u"7", line, u"", u"8", line, u"B"}),
         Lines({u"1", line, u"B", u""})},
    };
    SCOPED_TRACE(tail);
    for (const auto& c : cases) ExpectRewrites(c);
  }
}

// Right after a timing line, only another timing line, or a number with a timing line directly
// behind it, begins the next cue. Any other visible line opens the caption, and from then on a
// timing line is text until an empty line has been passed.
TEST(RewriteText, ACaptionThatLooksLikeACueStartStaysText) {
  // In the second row an empty line parts "42" from kT2, so "42" is the first cue's caption and
  // kT2 opens cue 2. The blanks of " 2 " stay because it is caption text. In the last row kT2 has
  // no line end of its own and is given one, as any caption line is.
  const CueCase cases[] = {
      {"a number followed by caption text", Lines({u"1", kT1, u"42", u"A", u"", u"2", kT2, u"B"}),
       Lines({u"1", kT1, u"42", u"A", u"", u"2", kT2, u"B", u""})},
      {"a number followed by a blank line", Lines({u"1", kT1, u"", u"42", u"", kT2, u"B"}),
       Lines({u"1", kT1, u"42", u"", u"2", kT2, u"B", u""})},
      {"a number with blanks followed by caption text", Lines({u"1", kT1, u" 2 ", u"A"}),
       Lines({u"1", kT1, u" 2 ", u"A", u""})},
      {"a timing line after the first caption line", Lines({u"1", kT1, u"A", kT2, u"B"}),
       Lines({u"1", kT1, u"A", kT2, u"B", u""})},
      {"a timing line cut short after the first caption line", Cat(Lines({u"1", kT1, u"A"}), kT2),
       Lines({u"1", kT1, u"A", kT2, u""})},
  };
  for (const auto& c : cases) ExpectRewrites(c);
}

// An empty line does not close a cue for good. Visible lines up to the next cue's start join the
// caption, and the empty lines between them are left out, since an empty line in the output would
// end the cue there.
TEST(RewriteText, LinesAfterAnEmptyLineStayInTheirCue) {
  // A number goes only when the timing line is on the very next line: "5", an empty line and kT2
  // keep the "5" as text. "Take 2" is more than a number and stays. With "xx" before kT2 on its
  // line, the strict form is still found; "xx" goes, but "5" no longer stands directly before the
  // timing line and stays.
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
       Lines({u"1", kT1, u"A", u""})},
      {"text before the first timing line still goes", Lines({u"x", u"", u"1", kT1, u"A"}),
       Lines({u"1", kT1, u"A", u""})},
  };
  for (const auto& c : cases) ExpectRewrites(c);
}

// Each loose form, as the timing line of a cue after the first and of the
// first cue, comes out in the strict form with the rest of its line as it
// stands.
TEST(RewriteText, WritesLooseTimingLinesInTheStrictForm) {
  // The strict form has at least two digits for the hours, two for minutes and seconds, a comma
  // before the milliseconds and one blank on each side of the arrow.
  struct LooseCase {
    const char* name;
    std::u16string_view loose;
    std::u16string_view strict;
  };
  // Hours lose leading zeros down to two digits: "007" becomes "07" and "0123" becomes "123". The
  // 21 hour digits of one row lose 12 zeros and keep the other nine. What follows the end time is
  // copied as it stands, down to a TAB and a space.
  const LooseCase cases[] = {
      {"periods", u"00:00:03.000 --> 00:00:04.000", kT2},
      {"a period in one time only", u"00:00:03,000 --> 00:00:04.000", kT2},
      {"one-digit hours", u"0:00:03,000 --> 0:00:04,000", kT2},
      {"one-digit minutes and seconds", u"00:0:3,000 --> 00:0:4,000", kT2},
      {"every field as short as it gets", u"0:0:3.000-->0:0:4.000", kT2},
      {"three-digit hours", u"100:00:03,000 --> 100:00:04,000", u"100:00:03,000 --> 100:00:04,000"},
      {"leading zeros of the hours", u"007:00:03,000 --> 0123:00:04.000",
       u"07:00:03,000 --> 123:00:04,000"},
      {"many hour digits", u"000000000000123456789:00:03,000 --> 1:00:04,000",
       u"123456789:00:03,000 --> 01:00:04,000"},
      {"no blanks around the arrow", u"00:00:03,000-->00:00:04,000", kT2},
      {"several blanks around the arrow", u"00:00:03,000   -->  00:00:04,000", kT2},
      {"TABs around the arrow", u"00:00:03,000\t-->\t \t00:00:04,000", kT2},
      {"blank on one side only", u"00:00:03,000 -->00:00:04,000", kT2},
      {"coordinates after a loose end time", u"0:00:03.000 --> 0:00:04.000 X1:100 X2:200",
       u"00:00:03,000 --> 00:00:04,000 X1:100 X2:200"},
      {"a TAB and a space after a loose end time", u"0:00:03.000 --> 0:00:04.000\t ",
       u"00:00:03,000 --> 00:00:04,000\t "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRewrites({"a later cue", Lines({u"1", kT1, u"A", u"", u"2", c.loose, u"B"}),
                    Lines({u"1", kT1, u"A", u"", u"2", c.strict, u"B", u""})});
    // The input's number is 7, so this also shows that the first cue is numbered from 1 whatever
    // the file says.
    ExpectRewrites(
        {"the first cue", Lines({u"7", c.loose, u"B"}), Lines({u"1", c.strict, u"B", u""})});
  }
}

// Lines that miss the loose forms are no timing lines: alone in a file they
// give no cue.
TEST(RewriteText, NearMissesOfTheLooseFormsStayText) {
  // Each row breaks one rule. Milliseconds have exactly three digits, minutes and seconds at most
  // two, and the hours cannot be left out. The separator before the milliseconds is a comma or a
  // period, and the arrow is unbroken. A loose line starts with its first digit, so even a blank
  // or a byte-order mark before it counts, and the end time may not run on into a letter or digit.
  const std::u16string_view misses[] = {
      u"00:00:03,00 --> 00:00:04,000",
      u"00:00:03,000 --> 00:00:04,00",
      u"00:00:03.0000 --> 00:00:04.000",
      u"00:00:03 --> 00:00:04",
      u"00:03,000 --> 00:04,000",
      u"00:00:03,000 --> 00:04,000",
      u"00:000:03,000 --> 00:00:04,000",
      u"00:00:003,000 --> 00:00:04,000",
      u":00:03,000 --> 0:00:04,000",
      u"00:00:03:000 --> 00:00:04:000",
      u"00:00:03,000 -> 00:00:04,000",
      u"00:00:03,000 - -> 00:00:04,000",
      u"00:00:03,000 --> ",
      u"0:00:03.000 --> 0:00:04.000x",
      u"0:00:03.000 --> 0:00:04.0001",
      u"x 0:00:03.000 --> 0:00:04.000",
      u" 0:00:03.000 --> 0:00:04.000",
      u"\t0:00:03.000 --> 0:00:04.000",
      u"\uFEFF0:00:03.000 --> 0:00:04.000",
  };
  for (const auto miss : misses) {
    // Each unit is narrowed to one char. ASCII stays readable; a unit such as U+FEFF comes out
    // garbled, but only in the trace label.
    SCOPED_TRACE(std::string(miss.begin(), miss.end()));
    StringSink out;
    // The line stands twice, each time with text behind it, so if either were taken for a timing
    // line a cue would be written.
    EXPECT_EQ(RewriteInto(Lines({u"1", miss, u"A", u"", u"2", miss, u"B"}), out), 0);
  }
  // After a cue, such a line is the caption text it always was.
  ExpectRewrites({"a near miss after a cue",
                  Lines({u"1", kT1, u"A", u"", u"2", u"0:00:03.000 --> 0:00:04.00", u"B"}),
                  Lines({u"1", kT1, u"A", u"2", u"0:00:03.000 --> 0:00:04.00", u"B", u""})});
}

// A loose timing line begins a cue wherever a strict one at the same line
// start would, and stays text wherever that one would.
TEST(RewriteText, LooseTimingLinesStartCuesWhereStrictOnesDo) {
  constexpr std::u16string_view kLoose2 = u"0:00:03.000 --> 0:00:04.000";
  constexpr std::u16string_view kT3 = u"00:00:05,000 --> 00:00:06,000";
  // "100:00:03,000" also holds a strict time from its second digit on. Read as a loose line at the
  // line start it keeps all its hours; behind an "x" only the strict search applies, and the hours
  // come out as "00". From "x0000012:00:03,000" that search takes the last two hour digits, "12",
  // and what stands before them goes.
  const CueCase cases[] = {
      {"later cues with periods no longer pile into the first",
       Lines({u"1", kT1, u"A", u"", u"2", u"00:00:03.000 --> 00:00:04.000", u"B", u"", u"3", kT3,
              u"C"}),
       Lines({u"1", kT1, u"A", u"", u"2", kT2, u"B", u"", u"3", kT3, u"C", u""})},
      {"after a cue without caption", Lines({u"1", kT1, u"", u"2", kLoose2, u"B"}),
       Lines({u"1", kT2, u"B", u""})},
      {"right after a timing line", Lines({u"1", kT1, kLoose2, u"B"}),
       Lines({u"1", kT2, u"B", u""})},
      {"after a caption's empty line, without a number",
       Lines({u"1", kT1, u"A", u"", u"B", kLoose2, u"C"}),
       Lines({u"1", kT1, u"A", u"B", u"", u"2", kT2, u"C", u""})},
      {"cut short by the end of the text after a cue",
       Cat(Lines({u"1", kT1, u"A", u"", u"2"}), kLoose2), Lines({u"1", kT1, u"A", u""})},
      {"inside a caption it is text, unchanged", Lines({u"1", kT1, u"A", kLoose2, u"B"}),
       Lines({u"1", kT1, u"A", kLoose2, u"B", u""})},
      {"at a line start it wins over a strict line further on",
       Lines({u"1", kT1, u"A", u"", u"100:00:03,000 --> 00:00:04,000", u"B"}),
       Lines({u"1", kT1, u"A", u"", u"2", u"100:00:03,000 --> 00:00:04,000", u"B", u""})},
      {"a strict line behind a run of digits inside a line",
       Lines({u"1", kT1, u"A", u"", u"x0000012:00:03,000 --> 00:00:04,000", u"B"}),
       Lines({u"1", kT1, u"A", u"", u"2", u"12:00:03,000 --> 00:00:04,000", u"B", u""})},
      {"not at a line start, a strict line in it is found",
       Lines({u"1", kT1, u"A", u"", u"x100:00:03,000 --> 00:00:04,000", u"B"}),
       Lines({u"1", kT1, u"A", u"", u"2", u"00:00:03,000 --> 00:00:04,000", u"B", u""})},
  };
  for (const auto& c : cases) ExpectRewrites(c);
}

// Cue numbers as other tools and joined files leave them are still numbers,
// and go; anything else around a timing line stays text.
TEST(RewriteText, DropsCueNumbersWithBlanksOrAByteOrderMark) {
  // Blanks may stand on both sides of the digits, U+00A0 and U+3000 among them, and one byte-order
  // mark may stand before them, with blanks around it.
  const std::u16string_view numbers[] = {
      u"2 ", u" 2", u"\t2\t", u"\u00A02\u3000", u"\uFEFF2", u" \uFEFF2 ", u"\uFEFF 2", u"0002",
  };
  for (const auto number : numbers) {
    SCOPED_TRACE(std::string(number.begin(), number.end()));
    // If the line were not taken for a number, it would be left behind as a second caption line
    // under "A".
    ExpectRewrites({"between cues", Lines({u"1", kT1, u"A", u"", number, kT2, u"B"}),
                    Lines({u"1", kT1, u"A", u"", u"2", kT2, u"B", u""})});
    // Here a missed number would do more harm: it would become the first cue's caption and keep
    // alive a cue that has none.
    ExpectRewrites({"after a cue without caption", Lines({u"1", kT1, u"", number, kT2, u"B"}),
                    Lines({u"1", kT2, u"B", u""})});
  }
  // Digits here means ASCII digits: the full-width U+FF12 is text. So are a second byte-order
  // mark, one behind the digits, and U+001A behind them, although a line of U+001A alone counts as
  // blank.
  const std::u16string_view texts[] = {
      u"#2", u"\uFF12", u"2 2", u"\uFEFF\uFEFF2", u"\u200B2", u"2\uFEFF", u"2\x1A",
  };
  for (const auto text : texts) {
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    // The line stays with "A", and kT2 still opens cue 2, because an empty line came before.
    ExpectRewrites({"between cues", Lines({u"1", kT1, u"A", u"", text, kT2, u"B"}),
                    Lines({u"1", kT1, u"A", text, u"", u"2", kT2, u"B", u""})});
  }
}

// A line that shows nothing ends a caption as an empty line does, and no
// output holds one.
TEST(RewriteText, LinesThatLookEmptyEndACaptionAndAreNotWritten) {
  // Besides blanks and tabs, the set takes in control characters that show nothing: U+000B,
  // U+000C, U+001A, U+007F and U+0085.
  const std::u16string_view blanks[] = {
      u" ",    u"   ",          u"\t",     u"\u00A0", u"\u3000", u" \t\u00A0\u2003",
      u"\x1A", u"\x0B\x0C\x7F", u"\u0085",
  };
  for (const auto blank : blanks) {
    SCOPED_TRACE(std::string(blank.begin(), blank.end()));
    // The blank line takes each place an empty line can have. Between "A" and "B" it goes and the
    // halves join; before a number it lets the next cue start; after a timing line it is skipped
    // until "A" is found. At the end of the text it has no CR, and even then it is no caption for
    // the last cue.
    const CueCase cases[] = {
        {"between the halves of a caption",
         Lines({u"1", kT1, u"A", blank, u"B", u"", u"2", kT2, u"C"}),
         Lines({u"1", kT1, u"A", u"B", u"", u"2", kT2, u"C", u""})},
        {"as the end of a cue", Lines({u"1", kT1, u"A", blank, u"2", kT2, u"C", blank}),
         Lines({u"1", kT1, u"A", u"", u"2", kT2, u"C", u""})},
        {"right after a timing line", Lines({u"1", kT1, blank, u"", blank, u"A"}),
         Lines({u"1", kT1, u"A", u""})},
        {"ending the text right after the last timing line",
         Cat(Lines({u"1", kT1, u"A", u"", u"2", kT2}), blank), Lines({u"1", kT1, u"A", u""})},
        {"in a cue without caption", Lines({u"1", kT1, blank, u"2", kT2, u"B"}),
         Lines({u"1", kT2, u"B", u""})},
        {"among lines kept after an empty line",
         Lines({u"1", kT1, u"A", u"", u"B", blank, u"C", u"", u"2", kT2, u"D"}),
         Lines({u"1", kT1, u"A", u"B", u"C", u"", u"2", kT2, u"D", u""})},
        {"ending the text after the last cue", Cat(Lines({u"1", kT1, u"A"}), blank),
         Lines({u"1", kT1, u"A", u""})},
        {"ending the text after the last cue's empty line",
         Cat(Lines({u"1", kT1, u"A", u""}), blank), Lines({u"1", kT1, u"A", u""})},
    };
    for (const auto& c : cases) ExpectRewrites(c);
  }
  // The blank set has limits: U+0080 and U+009F are text although U+0085 is not, and so are the
  // zero-width U+200B and a lone U+FEFF. One visible unit behind a blank makes the line text, and
  // its blank is kept.
  const std::u16string_view visible[] = {u"\u200B", u"\uFEFF", u"\u0080", u"\u009F", u" x"};
  for (const auto text : visible) {
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    ExpectRewrites({"a caption line that is not blank",
                    Lines({u"1", kT1, u"A", text, u"B", u"", u"2", kT2, u"C"}),
                    Lines({u"1", kT1, u"A", text, u"B", u"", u"2", kT2, u"C", u""})});
  }
}

// Numbers are written whole however many cues there are; the input's own
// numbers (all 0 here) play no part.
TEST(RewriteText, NumbersManyCuesInOrder) {
  // Numbers grow from one digit to six on the way, so a number cut to a fixed width would show. At
  // 35 units a cue the input has about 4.3 million units, well within the 32-bit length that
  // RewriteText takes.
  constexpr int kCues = 123456;
  std::u16string input;
  std::u16string expected;
  for (int i = 1; i <= kCues; ++i) {
    input += u"0\r";
    input += kT1;
    // Each cue is already in the form it is written in, so input and output differ in the numbers
    // alone.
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
  // Stands in for a sink whose memory runs out on the first write. The using declaration keeps the
  // base's other Append overloads visible, which the override would hide.
  class FullSink final : public ITextSink {
   public:
    using ITextSink::Append;
    void Append(const char16_t*, std::size_t) override { throw std::bad_alloc(); }
  };
  // The caption is needed: a cue without one is never written, so the sink would not be called and
  // nothing would fail.
  const std::u16string text = std::u16string(kT1) + u"\rA\r\r";
  FullSink out;
  // The exception must not leave RewriteText: it comes back as a result that callers have to tell
  // from a count of cues.
  EXPECT_EQ(CSrtRewriter::RewriteText(text.data(), static_cast<std::int32_t>(text.size()), out),
            CSrtRewriter::kRewriteFailed);
}

}  // namespace
}  // namespace carvelin
