// Caption text cleaning: entities, tags, empty style pairs, line ends and
// white space, one table per rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "sami/SamiConverter.h"
#include "sami/SamiTestSupport.h"

namespace carvelin {
namespace {

using namespace std::string_view_literals;
using testing::Clean;
using testing::Utf8;

// Both texts are views so that a row can hold U+0000: a plain literal converts to a view only up
// to its first U+0000, while the sv suffix keeps the whole length.
struct CleanCase {
  const char* name;
  std::u16string_view range;
  std::u16string_view expected;
};

void ExpectCleaned(const CleanCase* begin, const CleanCase* end) {
  for (const CleanCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->name);
    EXPECT_EQ(Utf8(Clean(c->range)), Utf8(c->expected)) << "range: " << Utf8(c->range);
  }
}

TEST(CaptionText, EntitiesBecomeSpaces) {
  // An entity turns into U+0020 before the rules for spaces run, so the two in front of a line end
  // vanish like typed spaces. Its semicolon goes with it only when it follows directly; with a
  // space between, the entity's space, the typed space and the semicolon all stay.
  static const CleanCase cases[] = {
      {"entity and line break", u"\rHello&nbsp;world<br>Second line\r",
       u"Hello world\rSecond line"},
      {"an entity alone", u"&nbsp;", u""},
      {"upper case, no semicolon", u"&NBSP", u""},
      {"without its semicolon", u"A&nbspB", u"A B"},
      {"a space before the semicolon", u"A&nbsp ;B", u"A  ;B"},
      {"other entities stay", u"Tom &amp; Jerry", u"Tom &amp; Jerry"},
      {"an entity cut short", u"a&nbs", u"a&nbs"},
      {"the entity is a plain space, trimmed away", u"&nbsp;x&nbsp;", u"x"},
      {"entities before a line end", u"a&nbsp;&nbsp;\rb", u"a\rb"},
  };
  ExpectCleaned(std::begin(cases), std::end(cases));
  // An empty range (last = first - 1).
  EXPECT_EQ(CSamiConverter::CleanCaptionText(u"x", 0, -1), u"");
  // Here last is not negative, so the range has to be found empty by comparing last with first and
  // not by its sign.
  EXPECT_EQ(CSamiConverter::CleanCaptionText(u"ab", 1, 0), u"");
}

TEST(CaptionText, TagsAreRewrittenOrDropped) {
  // A tag's kind comes from how its trimmed, lower-cased text begins: big counts as b, img as i,
  // ul as u and /br as /b. In "a < b" the unclosed tag is an opening bold with only white space
  // behind it, so it is dropped as empty and the space before it is trimmed. U+0000 cuts the
  // caption after the tags are rewritten, which is why the font tag loses its closing bracket.
  static const CleanCase cases[] = {
      {"a line break alone", u"<br>", u""},
      {"an empty tag", u"<>", u""},
      {"font without attributes", u"<FONT>x</FONT>", u"<font >x</font>"},
      {"font glued to its attribute", u"x<fontcolor=red>y", u"x<font color=red>y"},
      {"a font pair is kept as it is", u"<font color=red>Red</font>",
       u"<font color=red>Red</font>"},
      {"font attributes trimmed", u"<font   size=2\t>x", u"<font size=2>x"},
      {"upper case style tags", u"<U>u</U><I>i</I>", u"<u>u</u><i>i</i>"},
      {"big is bold", u"<big>x</big>", u"<b>x</b>"},
      {"img is italic", u"<img src=a>pic", u"<i>pic"},
      {"ul is underline", u"<ul>x</ul>", u"<u>x</u>"},
      {"a closing br is a closing bold", u"</br>", u"</b>"},
      {"white space inside the brackets", u"< b >bold</ B>", u"<b>bold"},
      {"a paragraph tag is dropped", u"x<p class=y>z", u"xz"},
      {"span and sup are dropped", u"a<span>b</span><sup>c</sup>", u"abc"},
      {"a one-letter tag of no kind", u"a<s>b", u"ab"},
      {"every br form is a line end", u"<br/>x<BR />y", u"x\ry"},
      {"br with attributes", u"a<br clear=all>b", u"a\rb"},
      {"the tag's white space is every White_Space unit", u"a<\u3000br\u00A0>b", u"a\rb"},
      {"an unclosed < runs to the end", u"a < b", u"a"},
      {"an unclosed font tag", u"abc<font", u"abc"},
      {"an unclosed italic tag", u"x<i", u"x"},
      {"a > outside a tag is text", u"a > b", u"a > b"},
      {"the caption ends at U+0000", u"ab\0cd"sv, u"ab"},
      {"U+0000 inside a font tag cuts it short", u"x<font a\0b>y"sv, u"x<font a"},
  };
  ExpectCleaned(std::begin(cases), std::end(cases));
}

TEST(CaptionText, EmptyStylePairsAreRemoved) {
  // Blank inside a pair means units up to U+0020, which is narrower than the White_Space set
  // trimmed at the caption's ends, so a TAB counts and U+3000 does not. Leading white space is
  // trimmed before the pairs go, so a space that a removed pair leaves at the start, as in "
  // Hello", remains.
  static const CleanCase cases[] = {
      {"a pair around a space", u"<i> </i>Hello", u" Hello"},
      {"a pair at the end", u"<b>x</b> <i> </i>", u"<b>x</b>"},
      {"an opening tag at the end", u"<b>x</b><font>", u"<b>x</b>"},
      {"nested pairs of one kind", u"<i><i></i></i>x", u"x"},
      {"italic inside bold", u"<b><i></i></b>x", u"x"},
      {"bold inside font", u"<font color=red><b></b></font>", u""},
      {"the white space inside stays", u"Hi <font color=red>   \r   </font>there", u"Hi\r   there"},
      {"no closing tags are added", u"a<b>b<i>c", u"a<b>b<i>c"},
      {"a line end is blank", u"<u>\r</u>x", u"\rx"},
      {"a TAB is blank", u"x<i>\t</i>", u"x"},
      {"an ideographic space is not blank", u"<i>\u3000</i>x", u"<i>\u3000</i>x"},
      {"the first closing tag after the opening one", u"<i><i></i>x</i>", u"<i>x</i>"},
      {"a closing tag of another kind is in the way", u"<i></b></i>x", u"<i></b></i>x"},
      {"a lone closing tag stays", u"x</i>", u"x</i>"},
      {"pairs side by side", u"<i></i><i></i><b> </b>x", u" x"},
      {"deep nesting", u"<i><b><u><font a><i> </i></font></u></b></i>x", u" x"},
      {"opening tags followed by white space only", u"x<i> <b>\r<u> ", u"x"},
      {"text keeps the tags before it", u"<i><b></b>y</i>", u"<i>y</i>"},
  };
  ExpectCleaned(std::begin(cases), std::end(cases));
}

TEST(CaptionText, LineEndsAreTidied) {
  // Only U+0020 is removed in front of a line end, and that comes before runs of line ends shrink
  // to one: in the first row the two line ends meet only once the space between them is gone.
  static const CleanCase cases[] = {
      {"spaces before line ends and an empty line", u"line1 \r \rline2  ", u"line1\rline2"},
      {"a TAB before a line end stays", u"a\t\rb", u"a\t\rb"},
      {"runs of line breaks become one", u"one<br><br><br>two", u"one\rtwo"},
      {"spaces before a line break", u"a  <br>b", u"a\rb"},
      {"a clearing entity on a line of its own", u"<i>Hello</i>\r&nbsp;", u"<i>Hello</i>"},
      {"White_Space at both ends", u"\u3000\u2003text\u00A0\u205F", u"text"},
      {"line ends at both ends", u"\r\r a\r\r", u"a"},
  };
  ExpectCleaned(std::begin(cases), std::end(cases));
}

// A font tag may hold a "<" among its attributes when the markup lost a
// ">", and its attributes may then end like a style tag. Removing an empty
// pair must never take such an end for a tag of its own: that would cut the
// font tag's ">" away and let it swallow the caption's text.
TEST(CaptionTextRegression, FontAttributesNeverPairWithAClosingTag) {
  // In the first row the font tag ends in the same three units as an italic opening. Taking them
  // away together with the italic closing would leave the font tag open up to the bracket of its
  // own closing tag, with y as attribute text. In the second row only white space follows the
  // whole font tag, so it goes in one piece.
  static const CleanCase cases[] = {
      {"italic end in the attributes", u"<font x<i> </i>y</font>", u"<font x<i> </i>y</font>"},
      {"bold end, then only white space", u"<font x<b> ", u""},
      {"closing font in the attributes", u"<font a</font>b", u"<font a</font>b"},
      {"a lost > before a bold tag", u"<font color=red <b>bold</b>",
       u"<font color=red <b>bold</b>"},
  };
  ExpectCleaned(std::begin(cases), std::end(cases));
}

TEST(CaptionText, ReusedBuffersGiveTheSameResults) {
  const std::u16string_view longRange =
      u"<i>a long caption with <b>bold</b> and <font c=1>colour</font></i>";
  const std::u16string_view shortRange = u"<i> </i>x";
  const auto last = [](std::u16string_view range) {
    return static_cast<std::int32_t>(range.size()) - 1;
  };
  // Both calls share the buffers and the caption, the longer range first, so units left over from
  // the first call would show in the second result.
  CSamiConverter::CleaningBuffers buffers;
  std::u16string caption;
  CSamiConverter::CleanCaptionText(longRange.data(), 0, last(longRange), buffers, caption);
  EXPECT_EQ(caption, Clean(longRange));
  CSamiConverter::CleanCaptionText(shortRange.data(), 0, last(shortRange), buffers, caption);
  EXPECT_EQ(Utf8(caption), " x");
}

// Long captions come out whole and right; each rule is applied in one pass,
// so these take no longer than reading them.
TEST(CaptionText, LongCaptionsAreCleanedWhole) {
  const std::u16string spaces = u"a" + std::u16string(1000000, u' ') + u"\rb";
  EXPECT_EQ(Utf8(Clean(spaces)), "a\rb");

  // Openings and closings mirror each other, so the 200000 pairs can only be emptied from the
  // inside out. The space, line end and space in the middle are left, and the space before the
  // line end goes too.
  std::u16string nested;
  for (int i = 0; i < 100000; ++i) nested += u"<i><B>";
  nested += u" \r ";
  for (int i = 0; i < 100000; ++i) nested += u"</b></I>";
  EXPECT_EQ(Utf8(Clean(nested + u"x")), "\r x");
  EXPECT_EQ(Utf8(Clean(u"y" + nested)), "y");

  // A z follows each opening tag, so none is empty and the length must stay at 1 + 4 * 100000
  // units.
  std::u16string unclosed = u"x";
  for (int i = 0; i < 100000; ++i) unclosed += u"<i>z";
  const std::u16string cleaned = Clean(unclosed);
  EXPECT_EQ(cleaned.size(), unclosed.size());

  std::u16string lineEnds = u"a";
  for (int i = 0; i < 100000; ++i) lineEnds += u" <br> \r";
  EXPECT_EQ(Utf8(Clean(lineEnds + u"b")), "a\rb");
}

struct ReadTagCase {
  const char* name;
  std::u16string_view text;
  std::int32_t start;
  int result;
  std::int32_t open;
  std::int32_t close;
  std::u16string_view inner;
};

TEST(CaptionText, ReadTagTextReportsUnclosedTagsToo) {
  // open and close are both inclusive. Without a closing bracket, close is the text's last unit
  // and inner runs through it: in the nine units of the third row open is 1, close is 8 and inner
  // keeps the CR.
  static const ReadTagCase cases[] = {
      {"a closed tag", u"ab<i >c", 0, 1, 2, 5, u"i "},
      {"from a later start", u"<a><b>", 1, 1, 3, 5, u"b"},
      {"no > runs to the end", u"x<font a\r", 0, 1, 1, 8, u"font a\r"},
      {"a < as the last unit", u"ab<", 0, 1, 2, 2, u""},
      {"empty brackets", u"<>", 0, 1, 0, 1, u""},
      {"no <", u"abc", 0, 0, -7, -7, u"unchanged"},
      {"start at the end", u"<a>", 3, 0, -7, -7, u"unchanged"},
  };
  for (const ReadTagCase& c : cases) {
    SCOPED_TRACE(c.name);
    // No search can give these values, so the rows with result 0 show that the outputs are left
    // untouched.
    std::int32_t open = -7;
    std::int32_t close = -7;
    std::u16string inner = u"unchanged";
    EXPECT_EQ(CSamiConverter::ReadTagText(c.text.data(), static_cast<std::int32_t>(c.text.size()),
                                          c.start, open, close, inner),
              c.result);
    EXPECT_EQ(open, c.open);
    EXPECT_EQ(close, c.close);
    EXPECT_EQ(Utf8(inner), Utf8(c.inner));
  }
}

}  // namespace
}  // namespace carvelin
