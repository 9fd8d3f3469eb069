// The progress line's text never wraps: it takes fewer columns than the
// terminal has, counting what the terminal shows, and cuts a path only
// between whole characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "batch/ProgressText.h"
#include "text/DisplayWidth.h"

namespace carvelin {
namespace {

const std::u16string kCounts = u"carvelin-cli: 3/12 done, 1 failed";
// "한국어" decomposed into jamo.
const std::u16string kKoreanNfd = u"\u1112\u1161\u11AB\u1100\u116E\u11A8\u110B\u1165";

TEST(ProgressText, FitsTheTerminal) {
  struct Case {
    const char* name;
    std::u16string path;
    int columns;
    std::u16string text;
  };
  const Case cases[] = {
      {"whole", u"Shows/S01/e01.smi", 80, kCounts + u": Shows/S01/e01.smi"},
      {"cut at its start", u"Shows/S01/e01.smi", 45, kCounts + u": …/e01.smi"},
      {"Hangul takes two columns", u"드라마/한국어.smi", 45, kCounts + u": …국어.smi"},
      {"a decomposed syllable is kept whole", u"드라마/" + kKoreanNfd + u".smi", 45,
       kCounts + u": …" + kKoreanNfd.substr(3) + u".smi"},
      {"bytes that are not UTF-8 take a column each", u"\xDCB5\xDCE5\xDCB5\xDCE5/e01.smi", 47,
       kCounts + u": …\xDCB5\xDCE5/e01.smi"},
      {"no room for the path", u"Shows/S01/e01.smi", 36, kCounts},
      {"narrower than the counts", u"Shows/S01/e01.smi", 20, u"carvelin-cli: 3/12 "},
      {"one column", u"e01.smi", 1, u""},
      {"control characters shown as ?", u"a\nb\x1b[2J.srt", 80, kCounts + u": a?b?[2J.srt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string text = ProgressText(3, 12, 1, c.path, c.columns);
    EXPECT_EQ(text, c.text);
    EXPECT_LE(DisplayWidth(text), c.columns - 1);
  }
}

// Every width from none to more than the line needs, over paths whose cuts
// can go wrong: the line stays inside the terminal and what is left of the
// path starts at a whole character.
TEST(ProgressText, NeverWrapsAtAnyWidth) {
  const std::u16string paths[] = {
      u"드라마/" + kKoreanNfd + kKoreanNfd + u".smi",
      u"cafe\u0301/re\u0301sume\u0301.srt",
      u"\U0001F600\U0001F600\U0001F600/\U00020000.smi",
      u"\xDCC7\xDCD1\xDCB1\xDCB9/\xDCC7\xDCD1.smi",
  };
  for (const std::u16string& path : paths) {
    for (int columns = 0; columns <= 70; ++columns) {
      SCOPED_TRACE(columns);
      const std::u16string text = ProgressText(3, 12, 1, path, columns);
      EXPECT_LE(DisplayWidth(text), std::max(0, columns - 1));
      const std::size_t ellipsis = text.find(u'…');
      if (ellipsis == std::u16string::npos) continue;
      const std::u16string rest = text.substr(ellipsis + 1);
      ASSERT_FALSE(rest.empty());
      ASSERT_TRUE(path.ends_with(rest));
      const char16_t first = rest.front();
      const bool joinsTheOneBefore =
          (first >= 0x1160 && first <= 0x11FF) || first == 0x0301 ||
          (first >= 0xDC00 && first <= 0xDFFF && path[path.size() - rest.size() - 1] >= 0xD800 &&
           path[path.size() - rest.size() - 1] <= 0xDBFF);
      EXPECT_FALSE(joinsTheOneBefore);
    }
  }
}

}  // namespace
}  // namespace carvelin
