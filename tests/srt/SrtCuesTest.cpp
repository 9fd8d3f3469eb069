// A SubRip file's cues as values: the cues the rewrite writes, their times
// read as numbers, and written again as SubRip, the rewrite's bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cues/CueWriters.h"
#include "srt/SrtCues.h"
#include "srt/SrtRewriter.h"
#include "textfile/TextSink.h"

namespace carvelin {
namespace {

CueList CuesOf(std::u16string_view text) {
  return RewrittenCues(text.data(), static_cast<std::int32_t>(text.size()));
}

TEST(RewrittenCues, WrittenAsSubRipGiveTheRewrite) {
  const std::u16string_view texts[] = {
      u"",
      u"1\r00:00:01,000 --> 00:00:02,000\rA\r\r",
      u"5\r00:00:01,000 --> 00:00:02,000 X1:100 X2:200\rA\rB\r\r9\r00:00:03,000 --> 00:00:04,000",
      u"1\r0:0:1.5 --> 0:0:2.000\rloose\r\r2\r007:00:03,000 --> 0123:00:04.000\rhours\r",
      u"1\r00:99:00,000 --> 00:99:75,000\rout of range\r",
      u"1\r000000000000123456789012:00:03,000 --> 1:00:04,000\rmany hours\r",
      u"1\r00:00:01,000 --> 00:00:02,000\r\r2\r00:00:03,000 --> 00:00:04,000\rB\r\rnote\r\r3\r",
      u"x\r1\r00:00:01,000 --> 00:00:02,000\t \rA\r \rB\r\r\u00A0\r",
  };
  for (const auto text : texts) {
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    StringSink rewritten;
    ASSERT_GE(
        CSrtRewriter::RewriteText(text.data(), static_cast<std::int32_t>(text.size()), rewritten),
        0);
    StringSink written;
    WriteSubRip(CuesOf(text), written);
    EXPECT_EQ(written.Text(), rewritten.Text());
  }
}

TEST(RewrittenCues, ReadTimesTailsAndCaptions) {
  const CueList cues = CuesOf(
      u"1\r01:02:03,004 --> 01:02:05,000 X1:1\rA\rB\r\r"
      u"2\r0:0:1.500 --> 100:0:2.000\rC\r\r"
      u"3\r00:99:00,000 --> 00:99:01,000\rD\r\r");
  ASSERT_EQ(cues.size(), 3u);
  EXPECT_EQ(cues[0].start, 3723004u);
  EXPECT_EQ(cues[0].end, 3725000u);
  EXPECT_EQ(cues[0].timingTail, u" X1:1");
  EXPECT_EQ(cues[0].text, u"A\rB");
  EXPECT_EQ(cues[0].spelledTimes, u"");
  EXPECT_EQ(cues[1].start, 1500u);
  EXPECT_EQ(cues[1].end, 360002000u);
  // Fields beyond their range are counted as numbers and kept as spelled,
  // so that only a step that changes the times writes them anew.
  EXPECT_EQ(cues[2].start, 5940000u);
  EXPECT_EQ(cues[2].spelledTimes, u"00:99:00,000 --> 00:99:01,000");
  EXPECT_EQ(cues[2].timingTail, u"");
}

// A step that fails on a cue (a write that ran out of memory, say) stops the
// walk with its own exception.
TEST(ForEachRewrittenCue, StopsWithWhatTheStepThrows) {
  constexpr std::u16string_view kText =
      u"1\r00:00:01,000 --> 00:00:02,000\rA\r\r2\r00:00:03,000 --> 00:00:04,000\rB\r";
  int seen = 0;
  EXPECT_THROW(ForEachRewrittenCue(kText.data(), static_cast<std::int32_t>(kText.size()),
                                   [&](const Cue&) {
                                     if (++seen == 1) throw std::runtime_error("step failed");
                                   }),
               std::runtime_error);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(
      ForEachRewrittenCue(kText.data(), static_cast<std::int32_t>(kText.size()), [](const Cue&) {}),
      2);
}

// The steps change the walk's own cue in place; whatever they leave on it
// must not reach the next cue.
TEST(ForEachRewrittenCue, AStepsChangesDoNotReachTheNextCue) {
  constexpr std::u16string_view kText =
      u"1\r00:00:01,000 --> 00:00:02,000\rA\r\r"
      u"2\r00:99:00,000 --> 00:99:01,000 X1:1\rB\r\rnote\r\r"
      u"3\r0:0:5.000 --> 0:0:6.000\rC\r";
  CueList seen;
  ForEachRewrittenCue(kText.data(), static_cast<std::int32_t>(kText.size()), [&](Cue& cue) {
    seen.push_back(cue);
    cue.start = cue.end = 42;
    cue.text = u"changed\rtwice";
    cue.timingTail = u" X9:9";
    cue.spelledTimes = u"99:99:99,999 --> 99:99:99,999";
  });
  const CueList expected = CuesOf(kText);
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].start, expected[i].start);
    EXPECT_EQ(seen[i].end, expected[i].end);
    EXPECT_EQ(seen[i].text, expected[i].text);
    EXPECT_EQ(seen[i].timingTail, expected[i].timingTail);
    EXPECT_EQ(seen[i].spelledTimes, expected[i].spelledTimes);
  }
  EXPECT_EQ(expected[1].text, u"B\rnote");
}

}  // namespace
}  // namespace carvelin
