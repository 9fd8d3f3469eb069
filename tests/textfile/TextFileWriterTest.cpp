// Outputs in each encoding: UTF-8 with and without its byte-order mark, and
// CP949, which must read back through the code page as the text written,
// and which a character it cannot hold stops without leaving anything.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/AnsiCodePage.h"
#include "support/MemoryFileSystem.h"
#include "textfile/AnsiDecoder.h"
#include "textfile/Cp949Encoder.h"
#include "textfile/TextFileWriter.h"

namespace carvelin {
namespace {

using testing::MemoryFileSystem;

// Writes text to out.srt in appends of piece units; 0 stands for the whole text at once. The step
// then becomes the size plus one, so the loop makes one append, or none for an empty text, and can
// never stand still.
TextFileResult Write(MemoryFileSystem& fs, OutputEncoding encoding, std::u16string_view text,
                     std::size_t piece = 0) {
  return WriteTextFile(u"out.srt", fs, encoding, [&](ITextSink& sink) {
    if (piece == 0) piece = text.size() + 1;
    for (std::size_t i = 0; i < text.size(); i += piece) sink.Append(text.substr(i, piece));
  });
}

std::u16string ReadAsCp949(const std::string& bytes) {
  // A byte gives at most one unit, so a buffer as long as the input is enough; it is then cut to
  // the count the decoder returns.
  std::u16string text(bytes.size(), u'\0');
  text.resize(
      DecodeAnsi(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), text.data()));
  return text;
}

TEST(WriteTextFile, Utf8IsTheSameBytesWithOrWithoutTheByteOrderMark) {
  constexpr std::u16string_view kText = u"1\r00:00:01,000 --> 00:00:02,000\r안녕 \U0001F600\r\r";
  MemoryFileSystem fs;
  ASSERT_TRUE(Write(fs, OutputEncoding::kUtf8Bom, kText).Succeeded());
  const std::string withMark = *fs.Get("out.srt");
  ASSERT_TRUE(Write(fs, OutputEncoding::kUtf8, kText).Succeeded());
  EXPECT_EQ("\xEF\xBB\xBF" + *fs.Get("out.srt"), withMark);
  // An empty text without the mark still makes a file, one of no bytes.
  ASSERT_TRUE(Write(fs, OutputEncoding::kUtf8, u"").Succeeded());
  EXPECT_EQ(fs.Get("out.srt"), "");
}

// Every character CP949 holds, written one after the other with line ends
// between runs, reads back through the code page as the same text, however
// the text arrives.
TEST(WriteTextFile, Cp949ReadsBackAsTheTextWritten) {
  std::u16string text;
  // U+0000 is left out because decoding ends at the first zero byte. CR and LF are left out
  // because the line ends are put in separately below.
  for (unsigned u = 1; u < 0x10000; ++u) {
    if (Cp949CodeOf(static_cast<char16_t>(u)) == 0 || u == u'\r' || u == u'\n') continue;
    text += static_cast<char16_t>(u);
    // The added CR moves the size off the multiple of 64, so two line ends never stand side by
    // side, and a doubled CR in the output can only be a wrongly written line end.
    if (text.size() % 64 == 0) text += u'\r';
  }
  ASSERT_GT(text.size(), 17000u) << "the table lost its Hangul and Hanja";
  // Whole, unit by unit, and in pieces of 4099, which is 3 more than 64 times 64, so the cuts
  // shift against the line ends.
  for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{4099}}) {
    SCOPED_TRACE(piece);
    MemoryFileSystem fs;
    ASSERT_TRUE(Write(fs, OutputEncoding::kCp949, text, piece).Succeeded());
    const std::string bytes = *fs.Get("out.srt");
    EXPECT_EQ(bytes.find("\r\r"), std::string::npos);
    std::u16string back = ReadAsCp949(bytes);
    std::u16string folded;
    // Only an LF right behind a CR is dropped, which undoes the CR LF written for each CR; a stray
    // LF would stay and fail the comparison.
    for (std::size_t i = 0; i < back.size(); ++i) {
      if (back[i] == u'\n' && i > 0 && back[i - 1] == u'\r') continue;
      folded += back[i];
    }
    EXPECT_TRUE(folded == text) << "CP949 output does not read back as written";
  }
}

TEST(WriteTextFile, Cp949WritesKnownCodesAndTheSmallestOfSeveral) {
  MemoryFileSystem fs;
  ASSERT_TRUE(Write(fs, OutputEncoding::kCp949, u"A\r가\u3000").Succeeded());
  EXPECT_EQ(fs.Get("out.srt"), "A\r\n\xB0\xA1\xA1\xA1");
  // Where the table reads several codes as one unit, the smallest is taken.
  const AnsiCodePageTable& table = AnsiCodePage();
  for (unsigned lead = 0x81; lead < 0x100; ++lead) {
    for (unsigned trail = 0x41; trail < 0x100; ++trail) {
      const char16_t u =
          table.PairUnit(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail));
      // A unit of 0 marks a pair that maps to nothing. Otherwise the encoder's code must not
      // exceed this pair read as one number, lead byte first: 0xB0 and 0xA1 make 0xB0A1.
      if (u != 0) {
        EXPECT_LE(Cp949CodeOf(u), lead << 8 | trail);
      }
    }
  }
}

TEST(WriteTextFile, ACharacterCp949CannotHoldFailsTheOutputAndWritesNothing) {
  struct Case {
    const char* name;
    std::u16string text;
    char32_t character;
    std::uint64_t line;
  };
  const std::u16string high(1, char16_t{0xD83D});
  const std::u16string low(1, char16_t{0xDE00});
  const Case cases[] = {
      {"outside the BMP, as one character", u"1\r가\rA \U0001F600", 0x1F600, 3},
      {"a Latin letter CP949 lacks", u"\u0103", 0x0103, 1},
      {"a lone high half", u"A\r\rB" + high, 0xD83D, 3},
      {"a lone low half", low + u"B", 0xDE00, 1},
      {"a high half before another unit", high + u"x", 0xD83D, 1},
      {"the replacement character", u"A\r\uFFFD", 0xFFFD, 2},
  };
  for (const auto& c : cases) {
    // One unit at a time splits the pair D83D DE00 between two appends, yet it must still be
    // reported as the single character 0x1F600.
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1}}) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(piece);
      MemoryFileSystem fs;
      fs.Put("out.srt", "earlier");
      const TextFileResult result = Write(fs, OutputEncoding::kCp949, c.text, piece);
      EXPECT_FALSE(result.Succeeded());
      // The file error stays empty here: the refused character is reported in its own field, and
      // the earlier file keeps its contents.
      EXPECT_FALSE(result.error);
      EXPECT_EQ(result.unencodable.character, c.character);
      EXPECT_EQ(result.unencodable.line, c.line);
      EXPECT_EQ(fs.Get("out.srt"), "earlier");
    }
  }
}

TEST(WriteTextFile, AFailedWriteIsReportedInEveryEncoding) {
  for (const OutputEncoding encoding :
       {OutputEncoding::kUtf8Bom, OutputEncoding::kUtf8, OutputEncoding::kCp949}) {
    MemoryFileSystem fs;
    fs.failWriteAt = 1;
    const TextFileResult result = Write(fs, encoding, u"A\r");
    EXPECT_EQ(result.error.kind, FileError::Kind::kCannotWrite);
    // A failed write is the reverse case: the file error is set, no character is blamed, and no
    // file appears at the path.
    EXPECT_FALSE(result.unencodable);
    EXPECT_FALSE(fs.Get("out.srt"));
  }
}

}  // namespace
}  // namespace carvelin
