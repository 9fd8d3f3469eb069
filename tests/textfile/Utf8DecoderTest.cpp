// The UTF-8 test and decoder: against glibc's converter for valid text
// (where iconv is), and lead byte by lead byte for everything else.
#include <gtest/gtest.h>
#if __has_include(<iconv.h>)
#include <iconv.h>
#define CARVELIN_HAVE_ICONV 1
#endif

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "textfile/TextBuffer.h"
#include "textfile/Utf8Decoder.h"

namespace carvelin {
namespace {

using namespace std::string_literals;

const std::uint8_t* Bytes(const std::string& s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

#if defined(CARVELIN_HAVE_ICONV)
std::optional<std::string> Iconv(const char* to, const char* from, const std::string& in) {
  const iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(4 * in.size() + 8, '\0');
  char* inPtr = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  const std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

std::u16string FromUtf16Le(const std::string& bytes) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                   static_cast<unsigned char>(bytes[i + 1]) << 8);
  }
  return units;
}

#endif

int Detect(const std::string& bytes) {
  const std::string padded = bytes + "\0\0"s;
  return CTextBuffer::DetectEncoding(Bytes(padded), bytes.size() + 1);
}

#if defined(CARVELIN_HAVE_ICONV)
// Random valid text from every range of code points, made into UTF-8 by
// iconv rather than by the code under test.
TEST(Utf8Decoder, ValidTextMatchesIconv) {
  std::mt19937 random(8);
  const char32_t ranges[][2] = {
      {0x01, 0x7F}, {0x80, 0x7FF}, {0x800, 0xD7FF}, {0xE000, 0xFFFF}, {0x10000, 0x10FFFF}};
  for (int round = 0; round < 300; ++round) {
    std::string utf32;
    const std::size_t length = 1 + random() % 200;
    for (std::size_t k = 0; k < length; ++k) {
      // Runs of ASCII now and then, for the fast path.
      const auto& range = ranges[random() % 3 == 0 ? 0 : random() % 5];
      char32_t cp = range[0] + random() % (range[1] - range[0] + 1);
      if (cp == U'\r') cp = U'\n';  // a CR would come back as CR LF
      for (int b = 0; b < 4; ++b) utf32 += static_cast<char>((cp >> (8 * b)) & 0xFF);
    }
    const std::optional<std::string> utf8 = Iconv("UTF-8", "UTF-32LE", utf32);
    const std::optional<std::string> utf16 = Iconv("UTF-16LE", "UTF-32LE", utf32);
    ASSERT_TRUE(utf8 && utf16);
    const std::u16string decoded = CTextBuffer::DecodeUtf8(Bytes(*utf8), utf8->size());
    ASSERT_EQ(decoded, FromUtf16Le(*utf16)) << "round " << round;
    ASSERT_EQ(CTextBuffer::EncodeUtf8(decoded.data(), static_cast<std::int32_t>(decoded.size())),
              *utf8);
    const bool ascii =
        std::all_of(utf8->begin(), utf8->end(), [](char c) { return (c & 0x80) == 0; });
    ASSERT_EQ(Detect(*utf8), ascii ? encodingAnsi : encodingUtf8);
  }
}
#endif

// Every first byte, followed by the same three continuation bytes and an
// ASCII letter: which form it begins, and what the decoder makes of it.
TEST(Utf8Decoder, EveryLeadByte) {
  for (unsigned lead = 0; lead < 256; ++lead) {
    SCOPED_TRACE(lead);
    const std::string bytes = {static_cast<char>(lead), '\x90', '\x80', '\x81', 'x'};
    const std::u16string decoded = CTextBuffer::DecodeUtf8(Bytes(bytes), bytes.size());
    std::u16string expected;
    int encoding = encodingUtf8;
    if (lead == 0) {
      encoding = encodingAnsi;  // the zero byte ends the text, and the 90 fails the test
    } else if (lead < 0x80) {
      expected = {static_cast<char16_t>(lead), u'\uFFFD', u'\uFFFD', u'\uFFFD', u'x'};
      encoding = encodingAnsi;
    } else if (lead < 0xC0) {
      expected = u"\uFFFD\uFFFD\uFFFD\uFFFDx";
      encoding = encodingAnsi;
    } else if (lead < 0xE0) {
      expected = {static_cast<char16_t>((lead & 0x1F) << 6 | 0x10), u'\uFFFD', u'\uFFFD', u'x'};
      encoding = encodingAnsi;  // the 80 after the form is a continuation byte on its own
    } else if (lead < 0xF0) {
      expected = {static_cast<char16_t>((lead & 0x0F) << 12 | 0x10 << 6), u'\uFFFD', u'x'};
      encoding = encodingAnsi;
    } else if (lead <= 0xF4) {
      const char32_t cp = (lead & 0x07) << 18 | 0x10 << 12 | 0x01;
      if (cp <= 0x10FFFF) {
        expected = {static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)),
                    static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)), u'x'};
      } else {
        expected = u"\uFFFD\uFFFD\uFFFD\uFFFDx";
      }
    } else {
      expected = u"\uFFFD\uFFFD\uFFFD\uFFFDx";
      encoding = lead <= 0xF7 ? encodingUtf8 : encodingAnsi;  // the test does not check values
    }
    EXPECT_EQ(decoded, expected);
    EXPECT_EQ(Detect(bytes), encoding);
  }
}

struct DetectCase {
  const char* name;
  std::string bytes;
  int encoding;
};

TEST(Utf8Test, WhatPassesAndWhatFails) {
  const DetectCase cases[] = {
      {"overlong 2-byte form passes", "\xC0\x80", encodingUtf8},
      {"overlong 3-byte form passes", "\xE0\x80\x80", encodingUtf8},
      {"encoded surrogate passes", "\xED\xA0\x80", encodingUtf8},
      {"value above U+10FFFF passes", "\xF4\x90\x80\x80", encodingUtf8},
      {"lead F7 passes", "\xF7\xBF\xBF\xBF", encodingUtf8},
      {"lead F8 fails", "\xF8\x80\x80\x80\x80", encodingAnsi},
      {"lead FF fails", "a\xFF", encodingAnsi},
      {"3-byte form cut short by the end", "a\xED\x95", encodingAnsi},
      {"4-byte form cut short by the end", "\xF0\x9F\x98", encodingAnsi},
      {"zero byte inside a form", "\xC3\x00\xA9"s, encodingAnsi},
      {"ASCII only", "plain text\r\n", encodingAnsi},
      {"mark bytes alone do not make UTF-8 without the full mark", "\xEF\xBB", encodingAnsi},
      {"UTF-16LE mark wins over everything", "\xFF\xFE\xFF", encodingUtf16Le},
      {"UTF-16BE mark", "\xFE\xFF\x00", encodingUtf16Be},
      {"UTF-8 mark", "\xEF\xBB\xBF\xFF", encodingUtf8Bom},
  };
  for (const DetectCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Detect(c.bytes), c.encoding);
  }
}

// A single bad or non-ASCII byte at every place in a run of ASCII, so that
// it falls in each lane of the 8-byte steps and in the tail behind them.
TEST(Utf8Test, OneByteFoundAtEveryPosition) {
  for (std::size_t at = 0; at < 40; ++at) {
    SCOPED_TRACE(at);
    std::string text(40, 'a');
    text[at] = '\x80';
    EXPECT_EQ(Detect(text), encodingAnsi);
    text.replace(at, 1, "\xC3\xA9");
    EXPECT_EQ(Detect(text), encodingUtf8);
    std::u16string expected(40, u'a');
    expected[at] = u'\u00E9';
    EXPECT_EQ(CTextBuffer::DecodeUtf8(Bytes(text), text.size()), expected);
    text = std::string(40, 'a');
    text[at] = '\0';
    EXPECT_EQ(CTextBuffer::DecodeUtf8(Bytes(text), text.size()), std::u16string(at, u'a'));
  }
}

// Decoding with the test on the way passes exactly when the test alone does
// not fail, and then gives the units of the plain decoder: zero bytes and
// C0 80 end the text but not the test, and every kind of form is mixed in.
TEST(Utf8Decoder, TestOnTheWayMatchesTheSeparateTest) {
  std::mt19937 random(0xC080);
  const std::vector<std::string> pieces = {"a",
                                           "\r",
                                           "\n",
                                           "\r\n",
                                           "\xC3\xA9",
                                           "\xED\x95\x9C",
                                           "\xF0\x9F\x98\x80",
                                           "\xF5\x80\x80\x80",
                                           "\xF4\x90\x80\x80",
                                           "\xC0\x80",
                                           std::string(1, '\0'),
                                           "\x80",
                                           "\xC3",
                                           "\xED\x95",
                                           "\xF8",
                                           "plain text"};
  for (int round = 0; round < 5000; ++round) {
    std::string bytes;
    const std::size_t count = random() % 24;
    for (std::size_t k = 0; k < count; ++k) {
      // Failing pieces are rare, so that most texts pass.
      std::size_t piece = random() % pieces.size();
      if (piece >= 11 && random() % 6 != 0) piece = random() % 11;
      bytes += pieces[piece];
    }
    const auto result = detail::TestUtf8(Bytes(bytes), bytes.size());
    std::vector<char16_t> plain(bytes.size() + 1);
    plain.resize(detail::DecodeUtf8FoldingLineEnds(Bytes(bytes), bytes.size(), plain.data()));
    std::vector<char16_t> tested(bytes.size() + 1);
    std::size_t length = 0;
    const bool passed =
        detail::DecodeUtf8FoldingLineEndsIfUtf8(Bytes(bytes), bytes.size(), tested.data(), length);
    ASSERT_EQ(passed, result != detail::Utf8TestResult::notUtf8) << "round " << round;
    if (passed) {
      tested.resize(length);
      ASSERT_EQ(tested, plain) << "round " << round;
    }
  }
}

TEST(Utf8Decoder, NeverReadsPastCount) {
  // The decoder is given exactly the form's first bytes; a sanitizer build
  // reports any read behind them.
  for (const std::string& cut : {"\xC3"s, "\xED\x95"s, "\xF0\x9F\x98"s}) {
    const auto bytes = std::make_unique<std::uint8_t[]>(cut.size());
    std::copy(cut.begin(), cut.end(), bytes.get());
    const std::u16string decoded = CTextBuffer::DecodeUtf8(bytes.get(), cut.size());
    EXPECT_LE(decoded.size(), cut.size());
  }
}

}  // namespace
}  // namespace carvelin
