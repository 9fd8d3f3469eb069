// Plain captions: each tag form that goes, the markup that stays, one pass
// over each line, and the lines and cues that nothing is left of.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "cues/CueTestSupport.h"
#include "cues/PlainText.h"

namespace carvelin {
namespace {

struct TextCase {
  const char* name;
  std::u16string_view text;
  std::u16string_view expected;
};

TEST(PlainCaption, RemovesStyleTagsAndOverrideBlocks) {
  const TextCase cases[] = {
      {"bold, italic, underline", u"<b>A</b> <i>B</i> <u>C</u>", u"A B C"},
      {"any A-Z case", u"<B>A</B><I>B</I><U>C</U>", u"ABC"},
      {"white space before the >", u"<b >A</b\t><i\u3000>B</i >", u"AB"},
      {"a font tag with attributes", u"<font color=\"#ffff00\" face=Arial>A</font>", u"A"},
      {"a bare font tag and an end tag with white space", u"<FONT>A</Font >", u"A"},
      {"override blocks", u"{\\an8}A{\\i1}B{\\i0}", u"AB"},
      {"one pass: what two removed tags enclose stays", u"<<b>b>A<</i>/i>", u"<b>A</i>"},
      {"several lines, each on its own", u"<i>A\rB</i>", u"A\rB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlainCaption(c.text), c.expected);
  }
}

TEST(PlainCaption, KeepsOtherTextInAngleBracketsAndBraces) {
  const std::u16string_view kept[] = {
      u"a < b > c",       u"<br>",   u"<bold>A",  u"<fontx>A", u"< b>A", u"</ b>A",
      u"<font color=red", u"{an8}A", u"{\\an8 A", u"<>",       u"<font",
  };
  for (const auto text : kept) {
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    EXPECT_EQ(PlainCaption(text), text);
  }
  // A tag or block never runs on over a line end.
  EXPECT_EQ(PlainCaption(u"<font\rcolor=red>A"), u"<font\rcolor=red>A");
  EXPECT_EQ(PlainCaption(u"<font color=red\r>A"), u"<font color=red\r>A");
  EXPECT_EQ(PlainCaption(u"{\\an8\r}A"), u"{\\an8\r}A");
}

TEST(PlainCaption, DropsLinesLeftEmptyOrBlank) {
  const TextCase cases[] = {
      {"a line of tags alone", u"A\r<i></i>\rB", u"A\rB"},
      {"a line left with white space", u"A\r<b> </b>\u3000", u"A"},
      {"the first line", u"{\\an8}\rA", u"A"},
      {"nothing left", u"<font color=red></font>\r<b>\t</b>", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlainCaption(c.text), c.expected);
  }
}

TEST(MakePlain, RemovesCuesLeftWithoutTextAndKeepsTheRest) {
  CueList cues = testing::SamiCues(
      {{1000, u"<i>A</i>"}, {2000, u"<font color=red>{\\an8}</font>"}, {3000, u"B"}});
  cues[2].timingTail = u" X1:1";
  MakePlain(cues);
  EXPECT_EQ(testing::Dump(cues), u"1000-2000 A|3000-13000 B");
  EXPECT_EQ(cues[1].timingTail, u" X1:1");
}

// A caption without tags is left as it stands, but its blank lines still go
// and a cue of blank lines alone is still removed.
TEST(MakePlain, DropsBlankLinesOfCaptionsWithoutTags) {
  CueList cues;
  std::uint64_t start = 0;
  for (const std::u16string_view text : {u"A\rB", u"C\r \t\rD", u"\u3000", u"E\r", u""}) {
    Cue& cue = cues.emplace_back();
    cue.start = start += 1000;
    cue.end = start + 1000;
    cue.text = text;
  }
  MakePlain(cues);
  EXPECT_EQ(testing::Dump(cues), u"1000-2000 A/B|2000-3000 C/D|4000-5000 E");
}

}  // namespace
}  // namespace carvelin
