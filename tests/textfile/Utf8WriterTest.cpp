// Writing through the reused block: the output does not depend on how the
// text is cut into Append calls or where the block fills up, and a failed
// write fails the save.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "support/MemoryFileSystem.h"
#include "textfile/TextBuffer.h"
#include "textfile/Utf8Writer.h"

namespace carvelin {
namespace {

using testing::MemoryFileSystem;

// Mixed text whose every form length occurs, with pairs and CRs, long
// enough to fill the block several times.
std::u16string MixedText(std::size_t units) {
  const std::u16string pattern = u"a\r\u00E9\uD55C\U0001F600b";
  std::u16string text;
  while (text.size() < units) text += pattern;
  return text;
}

std::string Expected(const std::u16string& text) {
  return "\xEF\xBB\xBF" +
         CTextBuffer::EncodeUtf8(text.data(), static_cast<std::int32_t>(text.size()));
}

// Empty when the file holds exactly Expected(text), else where it first
// differs: outputs of half a megabyte are too long to print whole.
std::string Mismatch(const MemoryFileSystem& fs, const char* name, const std::u16string& text) {
  const std::optional<std::string> written = fs.Get(name);
  if (!written) return "no file";
  const std::string expected = Expected(text);
  const auto [w, e] =
      std::mismatch(written->begin(), written->end(), expected.begin(), expected.end());
  if (w == written->end() && e == expected.end()) return "";
  return "differs at byte " + std::to_string(w - written->begin()) + " of " +
         std::to_string(written->size()) + " written, " + std::to_string(expected.size()) +
         " expected";
}

// A file of fs that replaces out.srt.
std::unique_ptr<IOutputFile> Start(MemoryFileSystem& fs) {
  std::unique_ptr<IOutputFile> file;
  EXPECT_FALSE(fs.CreateReplacing(u"out.srt", file));
  return file;
}

TEST(Utf8Writer, OutputDoesNotDependOnHowTextArrives) {
  const std::u16string text = MixedText(3 * Utf8Writer::kBlockSize / 2);
  // Piece sizes chosen so that pieces end inside pairs, and the block fills
  // up at different places.
  for (const std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{4093}, text.size()}) {
    SCOPED_TRACE(piece);
    MemoryFileSystem fs;
    auto file = Start(fs);
    {
      Utf8Writer writer(*file);
      for (std::size_t at = 0; at < text.size(); at += piece) {
        writer.Append(text.data() + at, std::min(piece, text.size() - at));
      }
      ASSERT_TRUE(writer.Finish());
    }
    ASSERT_FALSE(file->Commit());
    EXPECT_EQ(Mismatch(fs, "out.srt", text), "");
    EXPECT_GT(fs.writeCalls, 1);
  }
}

TEST(Utf8Writer, HighHalfAtTheVeryEnd) {
  MemoryFileSystem fs;
  auto file = Start(fs);
  Utf8Writer writer(*file);
  writer.Append(u"a\xD83D");
  ASSERT_TRUE(writer.Finish());
  ASSERT_FALSE(file->Commit());
  EXPECT_EQ(fs.Get("out.srt"),
            "\xEF\xBB\xBF"
            "a\xEF\xBF\xBD");
}

// A high half left pending by one Append (written as EF BF BD when the next
// one begins), then enough three-byte units to fill the block, then a
// dangling high half: with each prefix length the block fills up at another
// place, with one of them to its very last byte.
TEST(Utf8Writer, EveryAlignmentOfTheBlockEnd) {
  for (std::size_t prefix = 0; prefix < 9; ++prefix) {
    SCOPED_TRACE(prefix);
    const std::u16string head = std::u16string(prefix, u'a') + u'\xD83D';
    const std::u16string body =
        std::u16string((Utf8Writer::kBlockSize - 3 - prefix) / 3, u'\uD55C') + u'\xD83D';
    MemoryFileSystem fs;
    auto file = Start(fs);
    Utf8Writer writer(*file);
    writer.Append(head);
    writer.Append(body);
    ASSERT_TRUE(writer.Finish());
    ASSERT_FALSE(file->Commit());
    EXPECT_EQ(Mismatch(fs, "out.srt", head + body), "");
  }
}

// The block starts small and doubles as output arrives. Text fed in pieces
// of five units (so pieces end inside pairs) that fills each size up to
// somewhere near its end, with a pair right there: the bytes are the same
// wherever it grows, and an output shorter than a full block takes one write.
TEST(Utf8Writer, GrowsWhereverTheTextReachesABlockSize) {
  for (std::size_t size = Utf8Writer::kFirstBlockSize; size <= Utf8Writer::kBlockSize; size *= 2) {
    for (std::size_t prefix = 0; prefix < 9; ++prefix) {
      SCOPED_TRACE(::testing::Message() << size << " bytes, prefix " << prefix);
      const std::u16string text = std::u16string(prefix, u'a') +
                                  std::u16string((size - 3 - prefix) / 3, u'\uD55C') +
                                  u"\U0001F600\r";
      MemoryFileSystem fs;
      auto file = Start(fs);
      Utf8Writer writer(*file);
      for (std::size_t at = 0; at < text.size(); at += 5) {
        writer.Append(text.data() + at, std::min<std::size_t>(5, text.size() - at));
      }
      ASSERT_TRUE(writer.Finish());
      ASSERT_FALSE(file->Commit());
      EXPECT_EQ(Mismatch(fs, "out.srt", text), "");
      if (size < Utf8Writer::kBlockSize) {
        EXPECT_EQ(fs.writeCalls, 1);
      }
    }
  }
}

TEST(TextBufferSave, FailureLeavesEarlierFileAlone) {
  struct Case {
    const char* name;
    int failWriteAt;
    bool failCommit;
    bool failCreate;
  };
  const Case cases[] = {
      {"file cannot be started", 0, false, true},
      {"first write fails", 1, false, false},
      {"a later write fails", 2, false, false},
      {"commit fails", 0, true, false},
  };
  const std::u16string text = MixedText(Utf8Writer::kBlockSize);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem fs;
    fs.Put("out.srt", "earlier");
    fs.failWriteAt = c.failWriteAt;
    fs.failCommit = c.failCommit;
    fs.failCreate = c.failCreate;
    auto units = std::make_unique<char16_t[]>(text.size() + 1);
    std::copy(text.begin(), text.end(), units.get());
    CTextBuffer b;
    b.Attach(std::move(units), static_cast<std::int32_t>(text.size()));
    EXPECT_EQ(b.SaveUtf8(u"out.srt", fs), 0);
    EXPECT_EQ(fs.Get("out.srt"), "earlier");
    EXPECT_EQ(fs.Files().size(), 1u);
  }
}

// An output named by a choice replaces only what it would write itself, or
// anything when told to; it compares without starting a file, and a file
// in its place that differs by one byte, or is a prefix, is not ours.
TEST(WriteUtf8FileIfOurs, ReplacesOnlyItsOwnBytesUnlessTold) {
  const std::u16string text = MixedText(3 * Utf8Writer::kFirstBlockSize);
  const std::string ours = Expected(text);
  std::string oneByteOff = ours;
  oneByteOff.back() ^= 1;
  struct Case {
    const char* name;
    std::optional<std::string> there;  // none: no file of that name
    bool replace;
    FileError::Kind error;
    bool started;  // a file was started to replace it
  };
  const Case cases[] = {
      {"no file there", std::nullopt, false, FileError::Kind::kNone, true},
      {"its own bytes are left", ours, false, FileError::Kind::kNone, false},
      {"a byte differs", oneByteOff, false, FileError::Kind::kNotReplaced, false},
      {"a prefix of it", ours.substr(0, ours.size() - 1), false, FileError::Kind::kNotReplaced,
       false},
      {"longer than it", ours + "x", false, FileError::Kind::kNotReplaced, false},
      {"an empty file", std::string(), false, FileError::Kind::kNotReplaced, false},
      {"replaced when told", oneByteOff, true, FileError::Kind::kNone, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem fs;
    if (c.there) fs.Put("out.srt", *c.there);
    // Starting a file fails, so a start shows as kCannotWrite.
    fs.failCreate = true;
    const auto compose = [&](ITextSink& sink) { sink.Append(text); };
    const FileError error = WriteUtf8FileIfOurs(u"out.srt", fs, compose, c.replace);
    EXPECT_EQ(error.kind, c.started ? FileError::Kind::kCannotWrite : c.error);
    EXPECT_EQ(fs.Get("out.srt"), c.there);
    if (!c.started) continue;
    fs.failCreate = false;
    EXPECT_FALSE(WriteUtf8FileIfOurs(u"out.srt", fs, compose, c.replace));
    EXPECT_EQ(Mismatch(fs, "out.srt", text), "");
  }
}

}  // namespace
}  // namespace carvelin
