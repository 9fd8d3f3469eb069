// Merging classes onto one time line: the pieces the times cut, the order
// the texts are stacked in, neighbours of equal text joined, and no two cues
// overlapping whatever the input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cues/CueTestSupport.h"
#include "cues/Merge.h"
#include "sami/SamiTestSupport.h"

namespace carvelin {
namespace {

using testing::Dump;
using testing::SamiCues;
using testing::ShownAt;

// Each expected string lists the merged cues as start-end and text, with | between cues and /
// between stacked lines. In the second case A runs 1000-3000 and B 1200-3300, so the four times
// cut three pieces: A alone, A over B, then B alone.
TEST(MergeCues, CutsTheTimeLineAtEveryStartAndEnd) {
  struct Case {
    const char* name;
    // The position in this list decides the stacking, so swapping two tracks changes the expected
    // text even where the times stay the same.
    std::vector<CueList> tracks;
    std::u16string_view expected;
  };
  // An &nbsp; caption ends the one before it and makes no cue of its own, which is how the cases
  // set an end time.
  const Case cases[] = {
      {"identical times",
       {SamiCues({{1000, u"안녕"}, {3000, u"&nbsp;"}}),
        SamiCues({{1000, u"Hello"}, {3000, u"&nbsp;"}})},
       u"1000-3000 안녕/Hello"},
      {"times a few hundred ms apart",
       {SamiCues({{1000, u"A"}, {3000, u"&nbsp;"}}), SamiCues({{1200, u"B"}, {3300, u"&nbsp;"}})},
       u"1000-1200 A|1200-3000 A/B|3000-3300 B"},
      {"a class that ends later (its last caption shows ten seconds)",
       {SamiCues({{1000, u"A"}}), SamiCues({{1000, u"B"}, {4000, u"&nbsp;"}})},
       u"1000-4000 A/B|4000-11000 A"},
      {"a cue cleared by &nbsp; leaves the other class alone",
       {SamiCues({{1000, u"A"}, {2000, u"&nbsp;"}, {5000, u"C"}, {6000, u"&nbsp;"}}),
        SamiCues({{1000, u"X"}, {6000, u"&nbsp;"}})},
       u"1000-2000 A/X|2000-5000 X|5000-6000 C/X"},
      {"three classes in the order given",
       {SamiCues({{1000, u"ko"}, {2000, u"&nbsp;"}}), SamiCues({{1000, u"en"}, {2000, u"&nbsp;"}}),
        SamiCues({{1500, u"ja"}, {2000, u"&nbsp;"}})},
       u"1000-1500 ko/en|1500-2000 ko/en/ja"},
      {"the order of the tracks, not of the times, stacks the texts",
       {SamiCues({{1500, u"second"}, {3000, u"&nbsp;"}}),
        SamiCues({{1000, u"first"}, {3000, u"&nbsp;"}})},
       u"1000-1500 first|1500-3000 second/first"},
      {"captions of two lines stay two lines",
       {SamiCues({{1000, u"A<br>a"}, {2000, u"&nbsp;"}}),
        SamiCues({{1000, u"B"}, {2000, u"&nbsp;"}})},
       u"1000-2000 A/a/B"},
      {"a gap where no class shows anything",
       {SamiCues({{1000, u"A"}, {2000, u"&nbsp;"}}), SamiCues({{3000, u"B"}, {4000, u"&nbsp;"}})},
       u"1000-2000 A|3000-4000 B"},
      {"neighbours of equal text are one cue",
       {SamiCues({{1000, u"A"}, {2000, u"A "}, {3000, u"&nbsp;"}}), {}},
       u"1000-3000 A"},
      {"equal texts apart in time stay apart",
       {SamiCues({{1000, u"A"}, {2000, u"&nbsp;"}, {2500, u"A"}, {3000, u"&nbsp;"}})},
       u"1000-2000 A|2500-3000 A"},
      {"the same text again after another one is a cue of its own",
       {SamiCues({{1000, u"A"}, {4000, u"&nbsp;"}}), SamiCues({{2000, u"B"}, {3000, u"&nbsp;"}})},
       u"1000-2000 A|2000-3000 A/B|3000-4000 A"},
      {"captions of one start time: the first has no length and covers nothing",
       {SamiCues({{1000, u"B"}, {1000, u"C"}, {2000, u"&nbsp;"}}),
        SamiCues({{1000, u"X"}, {2000, u"&nbsp;"}})},
       u"1000-2000 C/X"},
      {"no class has a cue", {{}, {}}, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Dump(MergeCues(c.tracks)), c.expected);
  }
}

// Random tracks whose cues overlap, within and across tracks, on a coarse
// time grid so that starts and ends often meet.
TEST(MergeCues, ShowsAtEveryMomentWhatTheTracksShowAndNeverOverlaps) {
  // The fixed seed draws the same tracks on each run, so a failure can be repeated.
  std::mt19937 random(26);
  for (int round = 0; round < 200; ++round) {
    std::vector<CueList> tracks(1 + random() % 4);
    // Every start and end drawn, those of cues without text included; these are the moments
    // compared below.
    std::set<std::uint64_t> times;
    for (CueList& track : tracks) {
      const int cues = static_cast<int>(random() % 6);
      for (int i = 0; i < cues; ++i) {
        Cue cue;
        // Starts fall on 0 to 900 and lengths on 0 to 400, so cues without length come up too.
        // Cues are appended as drawn, so a track need not be in order of start.
        cue.start = random() % 10 * 100;
        cue.end = cue.start + random() % 5 * 100;
        // With only three letters, equal texts often meet, which exercises the joining of
        // neighbours.
        cue.text = std::u16string(1, static_cast<char16_t>(u'a' + random() % 3));
        if (random() % 8 == 0) cue.text.clear();
        times.insert({cue.start, cue.end});
        track.push_back(cue);
      }
    }
    const CueList merged = MergeCues(tracks);
    SCOPED_TRACE(testing::Utf8(Dump(merged)));
    for (std::size_t i = 0; i < merged.size(); ++i) {
      EXPECT_LT(merged[i].start, merged[i].end);
      if (i == 0) continue;
      // Touching cues are allowed. Together with the check that each cue has a length, this also
      // proves that the starts rise through the list.
      EXPECT_LE(merged[i - 1].end, merged[i].start) << "cues overlap";
      EXPECT_FALSE(merged[i - 1].end == merged[i].start && merged[i - 1].text == merged[i].text)
          << "neighbours of equal text not joined";
    }
    // What is shown can change only at a start or an end, and these lie at least 100 apart. So t
    // itself and t + 50, inside the piece that follows, cover the whole line: a cue of 300-500 is
    // checked at 300, 350, 500 and 550.
    for (const std::uint64_t t : times) {
      for (const std::uint64_t at : {t, t + 50}) {
        EXPECT_EQ(ShownAt({merged}, at), ShownAt(tracks, at)) << "at " << at;
      }
    }
  }
}

}  // namespace
}  // namespace carvelin
