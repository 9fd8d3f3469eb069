// Path text on Windows: the system's UTF-16 unit for unit, both separators,
// names compared as the file system compares them, output as UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/PathRules.h"

namespace carvelin {
namespace {

using namespace std::string_literals;

// The round trip must give back the same units, a lone surrogate and the empty path included,
// since a file name on disk may hold units that are not valid UTF-16.
TEST(Win32PathRules, TextIsThePathItself) {
  for (const std::wstring& path :
       {L"C:\\subs\\movie.srt"s, L"\\\\server\\share\\\uD55C.smi"s, L"a\xD800.srt"s, L""s}) {
    EXPECT_EQ(PathFromText(PathToText(path)), path);
  }
  EXPECT_EQ(PathToText(L"\uD55C\uAE00"), u"\uD55C\uAE00");
  // The s suffix keeps U+0000 inside the text. A path that holds one gives the empty path, because
  // a system call would stop at it and open "a" instead.
  EXPECT_TRUE(PathFromText(u"a\0b.srt"s).empty());
}

TEST(Win32PathRules, BothSeparatorsEndAFolder) {
  EXPECT_EQ(kPathSeparator, u'\\');
  struct Case {
    std::u16string_view path;
    std::size_t last;
  };
  // The index is that of the last separator of either kind: in C:\a/b.srt the backslash is at 2
  // and the slash at 4, so 4 is expected. Without a separator the result is npos.
  const Case cases[] = {
      {u"C:\\subs\\a.srt", 7},
      {u"C:/subs/a.srt", 7},
      {u"C:\\a/b.srt", 4},
      {u"C:/a\\b.srt", 4},
      {u"a.srt", std::u16string_view::npos},
  };
  for (const Case& c : cases) EXPECT_EQ(LastPathSeparator(c.path), c.last) << c.last;
}

TEST(Win32PathRules, NamesCompareIgnoringCase) {
  struct Case {
    std::u16string_view a;
    std::u16string_view b;
    bool same;
  };
  // Letters are matched beyond ASCII, but nothing else is folded: a trailing space and the other
  // separator both make a different name.
  const Case cases[] = {
      {u"C:\\Subs\\Mixed.SRT", u"c:\\subs\\mixed.srt", true},
      {u"\u00C9t\u00E9.smi", u"\u00E9T\u00C9.SMI", true},  // Latin-1 letters
      {u"\u0414.srt", u"\u0434.srt", true},                // Cyrillic
      {u"\uD55C.srt", u"\uD55C.SRT", true},
      {u"\uD55C.srt", u"\uD55D.srt", false},
      {u"a.srt", u"a.srt ", false},
      {u"C:\\a.srt", u"C:/a.srt", false},  // another spelling, not another case
      {u"", u"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(TextToOutputBytes(c.a) + " / " + TextToOutputBytes(c.b));
    EXPECT_EQ(SamePathText(c.a, c.b), c.same);
    if (c.same) {
      // Equal names must hash alike or a hash table would miss them. Different names may share a
      // hash, so nothing is asked of those.
      EXPECT_EQ(PathTextHash(c.a), PathTextHash(c.b));
    }
  }
}

TEST(Win32PathRules, OutputIsUtf8) {
  EXPECT_EQ(TextToOutputBytes(u"C:\\\uD55C\uAE00.srt"), "C:\\\xED\x95\x9C\xEA\xB8\x80.srt");
  // The surrogate pair becomes one sequence of four bytes, not two of three.
  EXPECT_EQ(TextToOutputBytes(u"\U0001F600"), "\xF0\x9F\x98\x80");
  // The lone surrogate turns into U+FFFD, and the z after it must survive.
  EXPECT_EQ(TextToOutputBytes(u"a\xD800z"), "a\xEF\xBF\xBDz");  // a lone surrogate
  EXPECT_EQ(TextToOutputBytes(u""), "");
}

}  // namespace
}  // namespace carvelin
