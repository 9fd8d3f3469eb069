// The shared character rules: the white-space set and the A-Z fold over
// every UTF-16 unit, the same under any locale, and the helpers built on
// them.
#include <gtest/gtest.h>

#include <clocale>
#include <set>
#include <string>

#include "text/CharRules.h"

namespace carvelin {
namespace {

// The Unicode White_Space property, written out unit by unit.
const std::set<char16_t> kWhiteSpace = {
    0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680,
    0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
    0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
};

const char kUpper[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const char kLower[] = "abcdefghijklmnopqrstuvwxyz";

void ExpectEveryUnitClassified() {
  for (unsigned u = 0; u <= 0xFFFF; ++u) {
    const auto unit = static_cast<char16_t>(u);
    ASSERT_EQ(IsWhiteSpace(unit), kWhiteSpace.count(unit) == 1) << std::hex << u;
    char16_t folded = unit;
    for (int k = 0; k < 26; ++k) {
      if (u == static_cast<unsigned>(kUpper[k])) folded = static_cast<char16_t>(kLower[k]);
    }
    ASSERT_EQ(FoldAscii(unit), folded) << std::hex << u;
  }
}

TEST(CharRules, EveryUnit) { ExpectEveryUnitClassified(); }

// Under a Turkish locale towlower('I') is not 'i' and the C library's
// white-space set differs; the program's rules do not change.
TEST(CharRules, EveryUnitIgnoresTheLocale) {
  const std::string old = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "tr_TR.UTF-8") == nullptr)
    GTEST_SKIP() << "tr_TR.UTF-8 is not installed";
  ExpectEveryUnitClassified();
  EXPECT_TRUE(EqualsIgnoreAsciiCase(u"TITLE", u"title"));
  EXPECT_EQ(Trim(u"\u3000 x\u00A0"), u"x");
  std::setlocale(LC_ALL, old.c_str());
}

TEST(CharRules, CaseInsensitiveComparisons) {
  struct Case {
    const char* name;
    std::u16string_view a;
    std::u16string_view b;
    bool equal;
  };
  const Case cases[] = {
      {"letters fold", u"SyNc", u"sync", true},
      {"length differs", u"sync", u"syncs", false},
      {"only A-Z fold", u"\u00C9", u"\u00E9", false},
      {"Kelvin sign is no K", u"\u212A", u"k", false},
      {"dotted capital I is no I", u"\u0130", u"i", false},
      {"empty", u"", u"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EqualsIgnoreAsciiCase(c.a, c.b), c.equal);
  }
  EXPECT_TRUE(StartsWithIgnoreAsciiCase(u"<SYNC Start=1>", u"<sync"));
  EXPECT_FALSE(StartsWithIgnoreAsciiCase(u"<SY", u"<sync"));
  EXPECT_TRUE(EndsWithIgnoreAsciiCase(u"a.SRT", u".srt"));
  EXPECT_FALSE(EndsWithIgnoreAsciiCase(u"srt", u".srt"));
  EXPECT_EQ(ToAsciiLower(u"ÀB\u0130c"), u"Àb\u0130c");
}

TEST(CharRules, Trims) {
  EXPECT_EQ(TrimLeft(u"\t\r x \n"), u"x \n");
  EXPECT_EQ(TrimRight(u"\t\r x \n"), u"\t\r x");
  EXPECT_EQ(Trim(u"\u2028\u205Fx y\u0085"), u"x y");
  EXPECT_EQ(Trim(u" \u200B"), u"\u200B");  // a zero-width space is no white space
  EXPECT_EQ(Trim(u"   "), u"");
  const std::u16string withNul(u"\0 x", 3);
  EXPECT_EQ(TrimLeft(withNul), withNul);  // U+0000 is no white space
}

TEST(CharRules, Decimal) {
  struct Case {
    std::uint64_t value;
    int minDigits;
    std::u16string text;
  };
  const Case cases[] = {
      {0, 1, u"0"},
      {7, 9, u"000000007"},
      {4294967295u, 9, u"4294967295"},
      {18446744073709551615u, 1, u"18446744073709551615"},
      {12, 0, u"12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::u16string out = u"#";
    AppendDecimal(out, c.value, c.minDigits);
    EXPECT_EQ(out, u"#" + c.text);
    char16_t buffer[32];
    EXPECT_EQ(std::u16string(buffer, WriteDecimal(buffer, c.value, c.minDigits)), c.text);
  }
}

}  // namespace
}  // namespace carvelin
