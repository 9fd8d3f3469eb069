// Loading in every encoding, the line-end pass, and saving as UTF-8.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/PathRules.h"
#include "support/MemoryFileSystem.h"
#include "textfile/TextBuffer.h"

namespace carvelin {
namespace {

using namespace std::string_literals;

// Checks CTextBuffer mainly through two tables whose row names SCOPED_TRACE adds to a failure.
// Each load row goes through DetectEncoding, then LoadBytes, then Load from an in-memory file
// system, and both loads must give the same text. Each save row goes through EncodeUtf8, then
// through Attach and SaveUtf8, where the file must hold the same bytes behind a byte-order mark.
// Separate tests cover refused loads and a load followed by encoding. Bytes only changes the
// pointer's type, so the string behind it must outlive the pointer.
const std::uint8_t* Bytes(std::string_view s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

// A null m_pszText becomes a visible marker, so a buffer without text cannot be mistaken for one
// holding empty text. The length comes from m_nLength, not from a search for the terminator, so a
// wrong length shows up as a wrong text.
std::u16string TextOf(const CTextBuffer& b) {
  return b.m_pszText ? std::u16string(b.m_pszText, static_cast<std::size_t>(b.m_nLength))
                     : u"<none>";
}

// Rows write bytes with the s suffix wherever a zero byte occurs, since a plain literal would stop
// there. The expected text is what remains after line ends are folded to CR: a CR LF b LF c CR d
// LF CR e gives a CR b CR c CR d CR CR e, so CR LF counts once but LF CR twice. Where continuation
// bytes go unchecked, C3 41 gives (3 << 6) | (41 & 3F) = U+00C1, all in hex.
struct LoadCase {
  const char* name;
  std::string bytes;
  int encoding;
  std::u16string text;
};

// Each file's bytes, the encoding they are taken for, and the loaded text.
const LoadCase kLoadCases[] = {
    {"UTF-16LE byte-order mark alone", "\xFF\xFE"s, encodingUtf16Le, u""},
    {"UTF-16LE odd last byte ignored", "\xFF\xFE\x41\x00\x42"s, encodingUtf16Le, u"A"},
    {"UTF-16LE ends at U+0000", "\xFF\xFE\x41\x00\x00\x00\x42\x00"s, encodingUtf16Le, u"A"},
    {"UTF-16LE emoji kept as a pair", "\xFF\xFE\x3D\xD8\x00\xDE"s, encodingUtf16Le, u"\U0001F600"},
    {"UTF-16LE CR LF folded", "\xFF\xFE\x61\x00\x0D\x00\x0A\x00\x62\x00"s, encodingUtf16Le,
     u"a\rb"},
    {"UTF-16BE read like UTF-16LE", "\xFE\xFF\x00\x41\xD5\x5C\x00\x0A"s, encodingUtf16Be,
     u"A\uD55C\r"},
    {"UTF-16BE odd last byte ignored", "\xFE\xFF\x00\x41\x00"s, encodingUtf16Be, u"A"},
    {"UTF-8 byte-order mark alone", "\xEF\xBB\xBF"s, encodingUtf8Bom, u""},
    {"UTF-8 with mark: C0 80 ends the text", "\xEF\xBB\xBF\x61\xC0\x80\x62"s, encodingUtf8Bom,
     u"a"},
    {"UTF-8 with mark: continuation unchecked", "\xEF\xBB\xBF\x61\xC3\x41"s, encodingUtf8Bom,
     u"a\u00C1"},
    {"UTF-8 with mark: form cut short by the end", "\xEF\xBB\xBF\x61\xC3"s, encodingUtf8Bom,
     u"a\u00C0"},
    {"UTF-8 with mark: 3-byte form cut short", "\xEF\xBB\xBF\x61\xED\x95"s, encodingUtf8Bom,
     u"a\uD540"},
    {"UTF-8 with mark: lead takes a zero byte in", "\xEF\xBB\xBF\xC3\x00\x41"s, encodingUtf8Bom,
     u"\u00C0A"},
    {"UTF-8 with mark: zero byte ends the text", "\xEF\xBB\xBF\x41\x00\x42"s, encodingUtf8Bom,
     u"A"},
    {"UTF-8 with mark: lone continuation", "\xEF\xBB\xBF\x61\x80\x62"s, encodingUtf8Bom,
     u"a\uFFFDb"},
    {"UTF-8 with mark: emoji becomes a pair", "\xEF\xBB\xBF\xF0\x9F\x98\x80"s, encodingUtf8Bom,
     u"\U0001F600"},
    {"UTF-8 2-byte form", "\x68\xC3\xA9"s, encodingUtf8, u"h\u00E9"},
    {"UTF-8 3-byte form", "\xED\x95\x9C\x0A"s, encodingUtf8, u"\uD55C\r"},
    {"UTF-8 emoji becomes a pair", "\x78\xF0\x9F\x98\x80"s, encodingUtf8, u"x\U0001F600"},
    {"UTF-8 4-byte form above U+10FFFF", "\x78\xF4\x90\x80\x80"s, encodingUtf8,
     u"x\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"UTF-8 overlong 4-byte form", "\xF0\x8F\xBF\xBF"s, encodingUtf8, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"UTF-8 overlong 2-byte form accepted", "\x61\xC1\x81"s, encodingUtf8, u"aA"},
    {"UTF-8 behind a zero byte passes the test too", "\xC3\xA9\x00\xC3\xA9"s, encodingUtf8,
     u"\u00E9"},
    {"UTF-8 form of F5 with its continuation bytes", "\x78\xF5\x80\x80\x80"s, encodingUtf8,
     u"x\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"UTF-8 up to a zero byte, a byte behind it fails the test", "\x68\xC3\xA9\x00\x80"s,
     encodingAnsi, u"h\uCC55"},
    {"UTF-8 up to C0 80, a byte behind it fails the test", "\xC7\xA1\xC0\x80\xFF"s, encodingAnsi,
     u"\uD408\uFFFD\uFFFD\uFFFD"},
    {"UTF-8 up to the last byte, which fails the test", "\xC3\xA9" + std::string(20, 'a') + "\xC3"s,
     encodingAnsi, u"\uCC55" + std::u16string(20, u'a') + u"\uFFFD"},
    {"ASCII only goes through the code page", "abc"s, encodingAnsi, u"abc"},
    {"2-byte form cut short by the end", "\x61\xC3"s, encodingAnsi, u"a\uFFFD"},
    {"continuation byte on its own", "\x61\x80\x62"s, encodingAnsi, u"a\uFFFDb"},
    {"UTF-16LE without mark ends at its zero byte", "\x41\x00\x42\x00"s, encodingAnsi, u"A"},
    {"code page pair", "\xB0\xA1\x20\xC7\xD1"s, encodingAnsi, u"\uAC00 \uD55C"},
    {"line ends of every kind", "\x61\x0D\x0A\x62\x0A\x63\x0D\x64\x0A\x0D\x65"s, encodingAnsi,
     u"a\rb\rc\rd\r\re"},
};

TEST(TextBufferLoad, EveryEncoding) {
  for (const LoadCase& c : kLoadCases) {
    SCOPED_TRACE(c.name);
    // The count given to DetectEncoding takes in the first of these two zero bytes, and the second
    // lies just behind it. For "abc" that is a count of 4 in 5 bytes.
    std::string padded = c.bytes + "\0\0"s;
    EXPECT_EQ(CTextBuffer::DetectEncoding(Bytes(padded), c.bytes.size() + 1), c.encoding);

    CTextBuffer fromMemory;
    // LoadBytes gets the row's own size, without the padding. The assertion ends the test on
    // failure, because the lines below read through m_pszText.
    ASSERT_EQ(fromMemory.LoadBytes(Bytes(c.bytes), c.bytes.size()), 1);
    EXPECT_EQ(TextOf(fromMemory), c.text);
    // m_nLength leaves out the terminator, so even an empty text must own one unit, the zero at
    // index 0.
    EXPECT_EQ(fromMemory.m_pszText[fromMemory.m_nLength], u'\0');

    testing::MemoryFileSystem fs;
    fs.Put("in.srt", c.bytes);
    CTextBuffer fromFile;
    ASSERT_EQ(fromFile.Load(u"in.srt", fs), 1);
    EXPECT_EQ(TextOf(fromFile), c.text);
  }
}

// Two bytes are the least that loads: "ab" gives 1, while one byte, none, or a missing file give
// 0.
TEST(TextBufferLoad, TooShortOrMissingGivesNoText) {
  testing::MemoryFileSystem fs;
  fs.Put("empty", "");
  fs.Put("one", "a");
  fs.Put("two", "ab");
  for (const char* name : {"empty", "one", "missing"}) {
    SCOPED_TRACE(name);
    CTextBuffer b;
    // The buffer is filled first, so the null pointer and zero length checked below prove that a
    // failed load drops the earlier text.
    ASSERT_EQ(b.Load(u"two", fs), 1);
    // Widens the name one char at a time, which is right only while the names are ASCII.
    EXPECT_EQ(b.Load(std::u16string(name, name + std::char_traits<char>::length(name)), fs), 0);
    EXPECT_EQ(b.m_pszText, nullptr);
    EXPECT_EQ(b.m_nLength, 0);
  }
}

TEST(TextBufferLoad, TwoGibibytesInMemoryRefusedUnread) {
  // Only two bytes are there: reading any further would be caught by the
  // sanitizer build, and is not needed to refuse the size.
  const std::uint8_t bytes[2] = {'a', 'b'};
  CTextBuffer b;
  // The size is 2147483648, one more than std::int32_t can hold. The shift is done in std::size_t
  // because an int cannot hold the result.
  EXPECT_EQ(b.LoadBytes(bytes, std::size_t{1} << 31), 0);
  EXPECT_EQ(b.m_pszText, nullptr);
}

struct SaveCase {
  const char* name;
  std::u16string text;
  std::string bytes;  // behind the byte-order mark
};

// An unpaired surrogate half is written as U+FFFD, EF BF BD. In D83D D83D DE00 the first half has
// no partner and is replaced, while the other two make 10000 + (3D << 10) + 200 = U+1F600, in hex,
// and so F0 9F 98 80. Some literals are split in two because a following b, d or h-like letter
// must not be read into the hex escape; keep the split when editing.
const SaveCase kSaveCases[] = {
    {"empty text", u"", ""},
    {"CR becomes CR LF, BMP forms", u"A\r\u00E9\uD55C", "\x41\x0D\x0A\xC3\xA9\xED\x95\x9C"},
    {"surrogate pair becomes one 4-byte form", u"\U0001F600", "\xF0\x9F\x98\x80"},
    {"lone high half",
     u"a\xD83D"
     u"b",
     "a\xEF\xBF\xBD"
     "b"},
    {"lone low half", u"a\xDE00", "a\xEF\xBF\xBD"},
    {"high half at the end", u"a\xD83D", "a\xEF\xBF\xBD"},
    {"two high halves then a low", u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    {"U+0000 is written and ends the text", u"a\0b"s, "a\0"s},
    {"high half before U+0000", u"\xD83D\0b"s, "\xEF\xBF\xBD\0"s},
    {"U+0000 in a later word of four units", u"abcdef\0ghij"s, "abcdef\0"s},
    {"U+07FF and U+0800", u"\u07FF\u0800", "\xDF\xBF\xE0\xA0\x80"},
    {"ASCII runs with a CR at every place of four", u"abcd\refgh\rij\rk\rl\r\r\r\rmnop",
     "abcd\r\nefgh\r\nij\r\nk\r\nl\r\n\r\n\r\n\r\nmnop"},
    {"ASCII runs broken by units just above ASCII", u"abc\u0080defg\u0141hijk\u0100\u00FF",
     "abc\xC2\x80"
     "defg\xC5\x81"
     "hijk\xC4\x80\xC3\xBF"},
};

TEST(TextBufferSave, Utf8Forms) {
  for (const SaveCase& c : kSaveCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CTextBuffer::EncodeUtf8(c.text.data(), static_cast<std::int32_t>(c.text.size())),
              c.bytes);

    // make_unique zeroes the array, so the extra unit is already the terminator after the copy.
    auto units = std::make_unique<char16_t[]>(c.text.size() + 1);
    std::copy(c.text.begin(), c.text.end(), units.get());
    CTextBuffer b;
    // Attach takes over the array, and the length passed leaves out the terminator.
    b.Attach(std::move(units), static_cast<std::int32_t>(c.text.size()));
    testing::MemoryFileSystem fs;
    ASSERT_EQ(b.SaveUtf8(u"out.srt", fs), 1);
    EXPECT_EQ(fs.Get("out.srt"), "\xEF\xBB\xBF" + c.bytes);
  }
}

// The same text arrives once as UTF-8 without a mark and once as UTF-16LE with one. Both must end
// up as the units D83D DE00 0020 0078, and EncodeUtf8 adds no mark of its own.
TEST(TextBufferSave, LoadedEmojiRoundTrips) {
  for (const std::string& input :
       {"\xF0\x9F\x98\x80 x"s, "\xFF\xFE\x3D\xD8\x00\xDE\x20\x00\x78\x00"s}) {
    CTextBuffer b;
    ASSERT_EQ(b.LoadBytes(Bytes(input), input.size()), 1);
    EXPECT_EQ(CTextBuffer::EncodeUtf8(b.m_pszText, b.m_nLength), "\xF0\x9F\x98\x80 x");
  }
}

}  // namespace
}  // namespace carvelin
