// The line-end pass: every line end becomes one CR, whatever the encoding.
#include <gtest/gtest.h>

#include <string>

#include "support/LineEndsReference.h"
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
    {"LF long after a CR", u"a\rbbbbbbbbbbbbbbbb\nc", u"a\rbbbbbbbbbbbbbbbb\rc"},
    {"text ends at U+0000", u"a\r\n\0b\n"s, u"a\r"},
};

// The reference pass that the loaders are checked against.
TEST(LineEnds, FoldedInPlace) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::u16string text = c.text + u'\xFFFF';  // room for the terminator
    const std::size_t n = testing::FoldLineEnds(text.data(), c.text.size());
    EXPECT_EQ(text.substr(0, n), c.folded);
    EXPECT_EQ(text[n], u'\0');
  }
}

// The same pass runs behind every decoder: a file of each case in UTF-16LE,
// UTF-16BE, UTF-8 and the code page loads as the folded text.
TEST(LineEnds, EveryLoadFoldsTheSame) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string utf16le = "\xFF\xFE";
    std::string utf16be = "\xFE\xFF";
    std::string ascii;
    for (const char16_t u : c.text) {
      utf16le += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
      utf16be += {static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
      ascii += static_cast<char>(u);
    }
    // ASCII alone goes through the code page.
    for (const std::string& bytes : {utf16le, utf16be, "\xEF\xBB\xBF" + ascii, ascii}) {
      CTextBuffer b;
      ASSERT_EQ(b.LoadBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 1);
      EXPECT_EQ(std::u16string(b.m_pszText, static_cast<std::size_t>(b.m_nLength)), c.folded);
    }
  }
}

// The UTF-8 decoder folds line ends on the way and takes ASCII 8 bytes at a
// time: a CR LF at every place of those steps, split between two of them or
// not, and an LF made of an overlong form.
TEST(LineEnds, FoldedWhileDecodingUtf8) {
  for (std::size_t at = 0; at < 20; ++at) {
    SCOPED_TRACE(at);
    for (const std::string& lf : {std::string("\n"), std::string("\xC0\x8A")}) {
      std::string bytes = "\xEF\xBB\xBF" + std::string(24, 'a');
      bytes.insert(3 + at, "\r" + lf);
      CTextBuffer b;
      ASSERT_EQ(b.LoadBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 1);
      std::u16string expected(24, u'a');
      expected.insert(at, u"\r");
      EXPECT_EQ(std::u16string(b.m_pszText, static_cast<std::size_t>(b.m_nLength)), expected);
    }
  }
}

// The UTF-16 decoders take four units at a time while none of them ends the
// text or a line: each line end and U+0000 at every place of those steps, in
// both byte orders, loads as the reference pass folds it.
TEST(LineEnds, FoldedWhileDecodingUtf16) {
  for (const std::u16string& mark : {u"\r\n"s, u"\n"s, u"\r"s, u"\n\r"s, u"\0"s}) {
    for (std::size_t at = 0; at < 12; ++at) {
      SCOPED_TRACE(at);
      std::u16string text(16, u'\uD55C');
      text.insert(at, mark);
      std::u16string expected = text + u'\xFFFF';
      expected.resize(testing::FoldLineEnds(expected.data(), text.size()));
      for (const bool bigEndian : {false, true}) {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char16_t u : text) {
          const char low = static_cast<char>(u & 0xFF), high = static_cast<char>(u >> 8);
          bytes += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        CTextBuffer b;
        ASSERT_EQ(b.LoadBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                  1);
        EXPECT_EQ(std::u16string(b.m_pszText, static_cast<std::size_t>(b.m_nLength)), expected)
            << (bigEndian ? "UTF-16BE" : "UTF-16LE");
      }
    }
  }
}

}  // namespace
}  // namespace carvelin
