// The lines that tell what a sync found, and why one was refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "timing/SyncReport.h"

namespace carvelin::timing {
namespace {

// Feeds hand-built sync results to the two functions that turn them into text and compares the
// whole string, so a change of wording, rounding or sign shows here. No sync runs: Found fills in
// a matched result, and the refusal tests then change its status and figures in place. One result
// passes through several statuses, so a message has to follow the current status and not figures
// left from an earlier one.
constexpr std::int64_t kFirst = std::numeric_limits<std::int64_t>::min();

// Pieces are given in order of start; kFirst, the lowest 64-bit value, lets the first piece reach
// back over all earlier times. The same index sets both ratioIndex and the ratio, which keeps the
// two in step. The reference kind stays at its default, which reads as "over the reference".
SyncResult Found(std::size_t ratioIndex, std::vector<TimingPiece> pieces, std::int64_t shared,
                 std::int64_t total) {
  SyncResult result;
  result.status = SyncStatus::kMatched;
  result.ratioIndex = ratioIndex;
  result.timing = {kSyncRatios[ratioIndex].ratio, std::move(pieces)};
  result.sharedTime = shared;
  result.inputTime = total;
  return result;
}

TEST(SyncReportLine, TellsOffsetFrameRatesSplitsAndShare) {
  struct Case {
    const char* name;
    SyncResult result;
    std::u16string expected;
  };
  // The time of a split is the piece's start plus that piece's own offset: 2'440'900 + 31'200 =
  // 2'472'100 ms, shown as 00:41:12,100. The leading offset is the first piece's, and ratio index
  // 0 prints no frame rates. Shares round down, so 8999 of 10000 gives 89%, and -50 ms must keep
  // its minus although its whole seconds are 0.
  const Case cases[] = {
      {"a split and a frame rate", Found(5, {{kFirst, 2345}, {2'440'900, 31'200}}, 870, 1000),
       u"synced to Movie.en.srt: +2.345 s, 25\u219223.976 fps, a split at 00:41:12,100 "
       u"(+31.200 s), 87% of its cue time over the reference"},
      {"offset only, share rounded down", Found(0, {{kFirst, -50}}, 8999, 10000),
       u"synced to Movie.en.srt: -0.050 s, 89% of its cue time over the reference"},
      {"no offset", Found(3, {{kFirst, 0}}, 1, 1),
       u"synced to Movie.en.srt: +0.000 s, 24\u219223.976 fps, 100% of its cue time over the "
       u"reference"},
      {"two splits", Found(4, {{kFirst, 600'000}, {100'000, -1'000}, {3'600'000, 10}}, 2, 3),
       u"synced to Movie.en.srt: +600.000 s, 23.976\u219224 fps, splits at 00:01:39,000 "
       u"(-1.000 s) and 01:00:00,010 (+0.010 s), 66% of its cue time over the reference"},
      {"three splits, hours of three digits",
       Found(2, {{kFirst, 1}, {1000, 1}, {2000, -1}, {360'000'000, 0}}, 0, 5),
       u"synced to Movie.en.srt: +0.001 s, 24\u219225 fps, splits at 00:00:01,001 (+0.001 s), "
       u"00:00:01,999 (-0.001 s) and 100:00:00,000 (+0.000 s), 0% of its cue time over the "
       u"reference"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SyncReportLine(u"Movie.en.srt", c.result), c.expected);
  }
}

// The share reached rounds down and the share needed rounds up, 41.99 to 41% and 75.12 to 76%, so
// a narrow miss can't print two equal figures. A matched result gives an empty string.
TEST(SyncRefusal, GivesTheFigureAndWhatIsNeeded) {
  SyncResult result = Found(0, {{kFirst, 0}}, 4199, 10000);
  EXPECT_EQ(SyncRefusal(result), u"");
  result.status = SyncStatus::kNoMatch;
  result.shareNeeded = 0.7512;
  EXPECT_EQ(SyncRefusal(result),
            u"does not match the reference: at best 41% of its cue time over it, 76% needed");
  // A needed share can exceed 1, but the text stops at 100%.
  result.shareNeeded = 1.3;
  EXPECT_EQ(SyncRefusal(result),
            u"does not match the reference: at best 41% of its cue time over it, 100% needed");
  result.status = SyncStatus::kTooFewCues;
  result.cues = 27;
  EXPECT_EQ(SyncRefusal(result), u"too few cues to sync: 27, at least 50 needed");
  result.status = SyncStatus::kNoInputTime;
  EXPECT_EQ(SyncRefusal(result), u"no cue to sync");
  result.status = SyncStatus::kNoReferenceTime;
  EXPECT_EQ(SyncRefusal(result), u"the reference holds no cue");
  result.status = SyncStatus::kOutOfMemory;
  EXPECT_EQ(SyncRefusal(result), u"out of memory");
}

// Against a film's speech the share alone means little, so a refusal gives
// what the cues reach moved away from the best timing as well.
TEST(SyncRefusal, SpeechSaysOverSpeechAndWhatOtherOffsetsReach) {
  SyncResult result = Found(0, {{kFirst, 1500}}, 6600, 10000);
  result.reference = ReferenceKind::kSpeech;
  EXPECT_EQ(SyncReportLine(u"Movie.mkv", result),
            u"synced to Movie.mkv: +1.500 s, 66% of its cue time over speech");
  // The rival share rounds down like the best one, 63.91 to 63%, while the needed 68.91 becomes
  // 69%.
  result.status = SyncStatus::kNoMatch;
  result.rivalShare = 0.6391;
  result.shareNeeded = 0.6891;
  EXPECT_EQ(SyncRefusal(result),
            u"does not match the film's speech: at best 66% of its cue time over speech, 69% "
            u"needed (63% with the cues moved by more than 2 s)");
  result.status = SyncStatus::kTooLittleOfFilm;
  result.speechCovered = 0.064;
  result.speechCoveredNeeded = 0.25;
  EXPECT_EQ(SyncRefusal(result),
            u"its cues cover too little of the film's speech to sync: 6% of its time, at least "
            u"25% needed");
  // The same status reads "the reference holds no cue" for a cue reference; here the speech kind
  // set above picks the other wording.
  result.status = SyncStatus::kNoReferenceTime;
  EXPECT_EQ(SyncRefusal(result), u"no speech found in the film's sound track");
}

}  // namespace
}  // namespace carvelin::timing
