// File names cross into the program's text and back byte for byte, so a
// name that is not UTF-8 still opens the file it names.
#include <gtest/gtest.h>

#include <string>

#include "platform/PathRules.h"
#include "support/TempFolder.h"
#include "textfile/TextBuffer.h"

namespace carvelin {
namespace {

using namespace std::string_literals;

struct Case {
  const char* name;
  std::string bytes;
  std::u16string text;
};

const Case kCases[] = {
    {"ASCII", "/tmp/a.smi", u"/tmp/a.smi"},
    {"Korean in UTF-8", "\xED\x95\x9C.srt", u"\uD55C.srt"},
    {"four-byte form", "\xF0\x9F\x98\x80", u"\U0001F600"},
    {"code page bytes", "\xC7\xD1.smi", u"\xDCC7\xDCD1.smi"},
    {"lone continuation byte", "a\x80", u"a\xDC80"},
    {"form cut short", "\xED\x95", u"\xDCED\xDC95"},
    {"overlong form", "\xC0\xAF", u"\xDCC0\xDCAF"},
    {"encoded surrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
    {"valid form right behind an invalid byte", "\xFF\xC3\xA9", u"\xDCFF\u00E9"},
    // The encoder of the outputs writes CR as CR LF; a name keeps its byte.
    {"CR among ASCII", "ab\rcdefgh\r", u"ab\rcdefgh\r"},
};

TEST(PathRules, BytesRoundTripThroughText) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PathToText(c.bytes), c.text);
    EXPECT_EQ(PathFromText(c.text), c.bytes);
  }
}

TEST(PathRules, TextNoFileNameGivesYieldsEmptyPath) {
  for (const std::u16string& text : {u"a\xD800"s,
                                     u"\xDE00"
                                     "b"s,
                                     u"a\xDC41"s, u"a\0b"s}) {
    EXPECT_TRUE(PathFromText(text).empty());
  }
}

TEST(PathRules, NameInTheCodePageOpensItsOwnFile) {
  testing::TempFolder dir;
  const std::filesystem::path path = dir.Write("\xC7\xD1\xB1\xDB.srt", "ab");
  CTextBuffer buffer;
  ASSERT_EQ(buffer.Load(PathToText(path.native())), 1);
  EXPECT_EQ(std::u16string(buffer.m_pszText, 2), u"ab");
  ASSERT_EQ(buffer.SaveUtf8(PathToText(path.native()) + u".out"), 1);
  EXPECT_EQ(dir.Read("\xC7\xD1\xB1\xDB.srt.out"),
            "\xEF\xBB\xBF"
            "ab");
}

}  // namespace
}  // namespace carvelin
