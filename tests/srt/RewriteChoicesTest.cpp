// A SubRip file rewritten under output choices is written cue by cue as the
// walk finds it, with the times read only where a step needs them: it must
// give exactly the bytes that the rewrite's cues as values give after the
// same steps, written in the same format and encoding.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cues/CueSteps.h"
#include "srt/SrtCues.h"
#include "srt/SrtRewriter.h"
#include "support/MemoryFileSystem.h"
#include "textfile/TextBuffer.h"
#include "textfile/TextFileWriter.h"

namespace carvelin {
namespace {

// The bytes the cues as values give under choices, or nothing when no cue
// is left to write.
std::optional<std::string> WrittenFromCues(std::string_view input, const OutputChoices& choices,
                                           std::int32_t& written) {
  CTextBuffer loaded;
  EXPECT_EQ(loaded.LoadBytes(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()), 1);
  CueList cues = RewrittenCues(loaded.m_pszText, loaded.m_nLength);
  testing::MemoryFileSystem fs;
  bool wroteAny = false;
  const TextFileResult result =
      WriteTextFile(u"expected", fs, choices.encoding, [&](ITextSink& sink) {
        CueFormatWriter writer(sink, choices.format);
        std::u16string scratch;
        for (Cue& cue : cues) {
          if (ApplyCueSteps(cue, choices, scratch)) writer.Write(cue);
        }
        wroteAny = writer.WroteAny();
      });
  EXPECT_TRUE(result.Succeeded());
  if (!wroteAny) return std::nullopt;
  const std::string bytes = *fs.Get("expected");
  // Every cue ends in an empty line, and so does WebVTT's header.
  written = 0;
  for (std::size_t p = bytes.find("\r\n\r\n"); p != std::string::npos;
       p = bytes.find("\r\n\r\n", p + 4)) {
    ++written;
  }
  if (choices.format == OutputFormat::kWebVtt) --written;
  return bytes;
}

TEST(RewriteWithChoices, WritesWhatTheCuesAsValuesWriteAfterTheSameSteps) {
  const std::string_view inputs[] = {
      // Tags of each kind, text WebVTT escapes, a tail, a cue of tags only
      // and one whose end is its start.
      "1\r\n00:00:01,000 --> 00:00:02,500 X1:10 X2:20\r\n<i>Hi</i> {\\an8}there\r\n"
      "<font color=\"red\">red</font> a < b --> c > d\r\n\r\n"
      "2\r\n00:00:03,000 --> 00:00:04,000\r\n<b></b>\r\n<font face=x></font>\r\n\r\n"
      "3\r\n00:00:05,000 --> 00:00:05,000\r\nsame time\r\n\r\n"
      "4\r\n00:00:06,000 --> 00:00:07,000\r\n--<font>></font> {\\b1}\r\n\r\n",
      // Fields beyond their range, loose lines, hours of three digits and
      // more than can be counted, and a cue that ends before it starts.
      "1\r\n00:99:00,000 --> 00:99:75,000\r\nout of range\r\n\r\n"
      "2\r\n0:0:1.5 --> 100:0:2.000\r\nloose, long hours\r\n\r\n"
      "3\r\n00:00:09,000 --> 00:00:08,000\r\nends first\r\n\r\n"
      "4\r\n00:59:59,999 --> 01:00:00,000\r\nlast of an hour\r\n\r\n"
      "5\r\n00:60:00,000 --> 01:00:01,000\r\nsixty minutes\r\n\r\n"
      "6\r\n01:00:00,000 --> 01:00:60,000\r\nsixty seconds\r\n\r\n"
      "7\r\n000000000000123456789012:00:03,000 --> 1:00:04,000\r\nmany hours\r\n\r\n",
      // A caption with an empty line in it, and a last one without a line
      // end.
      "1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\n\r\n<font>B</font>\r\n \r\nC\r\n\r\n"
      "2\r\n00:00:03,000 --> 00:00:04,000\t\r\n<i>last</i>",
      // Captions that plain text empties: the file then has no cue.
      "1\r\n00:00:01,000 --> 00:00:02,000\r\n<i></i>\r\n\r\n"
      "2\r\n00:00:02,000 --> 00:00:03,000\r\n{\\an8}\r\n",
  };
  TimingChoices shift;
  shift.retimed = true;
  shift.shift = -1500;
  TimingChoices rate;
  rate.retimed = true;
  rate.ratio = {25, 24};
  const OutputChoices choices[] = {
      {.plain = true},
      {.format = OutputFormat::kWebVtt},
      {.plain = true, .encoding = OutputEncoding::kUtf8, .format = OutputFormat::kWebVtt},
      {.plain = true, .encoding = OutputEncoding::kCp949},
      {.timing = shift},
      {.format = OutputFormat::kWebVtt, .timing = shift},
      {.plain = true, .format = OutputFormat::kWebVtt, .timing = rate},
  };
  for (const std::string_view input : inputs) {
    for (std::size_t c = 0; c < std::size(choices); ++c) {
      SCOPED_TRACE(::testing::Message() << "choices " << c << ", input " << input);
      std::int32_t cues = 0;
      const std::optional<std::string> expected = WrittenFromCues(input, choices[c], cues);
      testing::MemoryFileSystem fs;
      fs.Put("in.srt", std::string(input));
      CSrtRewriter rewriter;
      const FileOutcome outcome = rewriter.RewriteFile(u"in.srt", fs, choices[c]);
      const std::string output =
          choices[c].format == OutputFormat::kWebVtt ? "in.vtt" : "in.UTF8.srt";
      if (!expected) {
        EXPECT_EQ(outcome.kind, FileOutcome::Kind::kNoCue);
        EXPECT_EQ(fs.Get(output), std::nullopt);
        continue;
      }
      ASSERT_TRUE(outcome.Succeeded());
      EXPECT_EQ(outcome.count, cues);
      EXPECT_EQ(fs.Get(output), expected);
    }
  }
}

}  // namespace
}  // namespace carvelin
