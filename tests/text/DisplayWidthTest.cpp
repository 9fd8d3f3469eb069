// The columns a terminal shows and the cuts between whole characters: wide
// Hangul and CJK, zero-width marks and conjoining jamo, surrogate pairs, and
// lone surrogates (bytes of a name that is not UTF-8) as one column each.
#include <gtest/gtest.h>

#include <string>

#include "text/DisplayWidth.h"

namespace carvelin {
namespace {

// "한국" decomposed: leading, vowel and trailing jamo for each syllable.
const std::u16string kHanNfd = u"\u1112\u1161\u11AB";
const std::u16string kGukNfd = u"\u1100\u116E\u11A8";

TEST(DisplayWidth, ColumnsAsATerminalShowsThem) {
  struct Case {
    const char* name;
    std::u16string text;
    int columns;
  };
  const Case cases[] = {
      {"ASCII", u"abc", 3},
      {"Hangul syllables", u"한국어", 6},
      {"decomposed Hangul", kHanNfd + kGukNfd, 4},
      {"old Hangul jamo of the extended blocks", u"\uA960\uD7B0\uD7CB", 2},
      {"a combining accent", u"e\u0301", 1},
      {"a lone low surrogate", u"a\xDC80", 2},
      {"the four bytes of a CP949 name", u"\xDCC7\xDCD1\xDCB1\xDCB9", 4},
      {"a lone high surrogate",
       u"\xD83D"
       u"a",
       2},
      {"an emoji", u"\U0001F600", 2},
      {"a letter beyond the BMP", u"\U00010000", 1},
      {"a CJK ideograph beyond the BMP", u"\U00020000", 2},
      {"full-width and kana", u"\uFF21\u30A2", 4},
      {"zero-width space and joiner", u"a\u200B\u200Db", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayWidth(c.text), c.columns) << c.name;
  }
}

TEST(DisplayWidth, CutsFallBetweenWholeCharacters) {
  struct Case {
    const char* name;
    std::u16string text;
    int columns;
    std::u16string head;
    std::u16string tail;
  };
  const Case cases[] = {
      {"ASCII", u"abcdef", 3, u"abc", u"def"},
      {"a wide character never half shown", u"한국어", 3, u"한", u"어"},
      {"a decomposed syllable stays whole", kHanNfd + kGukNfd, 3, kHanNfd, kGukNfd},
      {"an accent stays with its letter", u"e\u0301xe\u0301", 2, u"e\u0301x", u"xe\u0301"},
      {"a surrogate pair stays whole", u"\U0001F600a\U0001F600", 3, u"\U0001F600a", u"a\U0001F600"},
      {"lone surrogates are characters", u"\xDC80\xDC81x", 2, u"\xDC80\xDC81", u"\xDC81x"},
      {"nothing fits", u"한", 1, u"", u""},
      {"everything fits", u"a한", 9, u"a한", u"a한"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.text.substr(0, FittingHead(c.text, c.columns)), c.head);
    EXPECT_EQ(c.text.substr(FittingTail(c.text, c.columns)), c.tail);
  }
}

TEST(DisplayWidth, CharacterEndKeepsJamoTogether) {
  // Leading jamo join a following leading jamo, vowel or precomposed
  // syllable; vowels join vowels and trailing jamo; trailing jamo join
  // trailing jamo. A new leading jamo starts a new character.
  const std::u16string text =
      u"\u1100\u1100\u1161\u11A8\u11A8"  // L L V T T
      u"\u1100\uAC00\u11A8"              // L LV T
      u"\uAC01\u11A8"                    // LVT T
      u"\uAC00\u1100";                   // LV, then L
  EXPECT_EQ(CharacterEnd(text, 0), 5u);
  EXPECT_EQ(CharacterEnd(text, 5), 8u);
  EXPECT_EQ(CharacterEnd(text, 8), 10u);
  EXPECT_EQ(CharacterEnd(text, 10), 11u);
  EXPECT_EQ(CharacterEnd(text, 11), 12u);
}

}  // namespace
}  // namespace carvelin
