// The line-end pass: every line end becomes one CR, whatever the encoding.
#include <gtest/gtest.h>

#include <string>

#include "textfile/LineEnds.h"
#include "textfile/TextBuffer.h"

namespace carvelin {
namespace {

using namespace std::string_literals;

struct Case {
  const char* name;
  std::u16string text;
  std::u16string folded;
};

const Case kCases[] = {
    {"no line end", u"abc", u"abc"},
    {"CR LF", u"a\r\nb", u"a\rb"},
    {"LF", u"a\nb", u"a\rb"},
    {"CR", u"a\rb", u"a\rb"},
    {"LF CR is two line ends", u"a\n\rb", u"a\r\rb"},
    {"CR CR LF is two line ends", u"a\r\r\nb", u"a\r\rb"},
    {"LF LF is two line ends", u"\n\n", u"\r\r"},
    {"CR LF LF", u"\r\n\n", u"\r\r"},
    {"CR at the end", u"a\r", u"a\r"},
    {"LF at the start", u"\na", u"\ra"},
    {"CR before the first LF far in", u"abc\rdef\r\nxyz\n", u"abc\rdef\rxyz\r"},
    {"text ends at U+0000", u"a\r\n\0b\n"s, u"a\r"},
};

TEST(LineEnds, FoldedInPlace) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::u16string text = c.text + u'\xFFFF';  // room for the terminator
    const std::size_t n = detail::FoldLineEnds(text.data(), c.text.size());
    EXPECT_EQ(text.substr(0, n), c.folded);
    EXPECT_EQ(text[n], u'\0');
  }
}

// The same pass runs behind every decoder: a UTF-16LE file of each case
// loads as the folded text.
TEST(LineEnds, EveryLoadFoldsTheSame) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string utf16 = "\xFF\xFE";
    std::string utf8 = "\xEF\xBB\xBF";
    for (const char16_t u : c.text) {
      utf16 += static_cast<char>(u & 0xFF);
      utf16 += static_cast<char>(u >> 8);
      utf8 += static_cast<char>(u);
    }
    for (const std::string& bytes : {utf16, utf8}) {
      CTextBuffer b;
      ASSERT_EQ(b.LoadBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 1);
      EXPECT_EQ(std::u16string(b.m_pszText, static_cast<std::size_t>(b.m_nLength)), c.folded);
    }
  }
}

}  // namespace
}  // namespace carvelin
