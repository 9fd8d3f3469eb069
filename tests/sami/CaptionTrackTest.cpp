// Caption tracks: the track of a class, the order of entries, and the
// SubRip text composed from a track.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "sami/SamiConverter.h"
#include "sami/SamiTestSupport.h"

namespace carvelin {
namespace {

using testing::Dump;
using testing::Utf8;

// Appends the entries as given, past the order and duplicate rules of InsertEntry, so a row must
// list them in the order it wants.
CaptionTrack MakeTrack(std::initializer_list<CaptionEntry> entries) {
  CaptionTrack track;
  for (const CaptionEntry& entry : entries) track.Insert(track.size(), entry);
  return track;
}

std::u16string Compose(const CaptionTrack& track) {
  StringSink sink;
  CSamiConverter::ComposeSrt(track, sink);
  return sink.Text();
}

// A name that is not in the list gets index 0, the same as the first class, so the result alone
// does not tell a match from a miss. Names match exactly, case included, and an empty name matches
// an empty class.
TEST(CaptionTracks, ClassNamesChooseTheirTrack) {
  const std::vector<std::u16string> two = {u"KRCC", u"ENCC"};
  EXPECT_EQ(CSamiConverter::FindTrackIndex(two, u"ENCC"), 1);
  EXPECT_EQ(CSamiConverter::FindTrackIndex(two, u"KRCC"), 0);
  EXPECT_EQ(CSamiConverter::FindTrackIndex(two, u"JPCC"), 0);
  EXPECT_EQ(CSamiConverter::FindTrackIndex(two, u"encc"), 0);
  const std::vector<std::u16string> one = {u"KRCC"};
  EXPECT_EQ(CSamiConverter::FindTrackIndex(one, u"ENCC"), 0);
  const std::vector<std::u16string> withEmpty = {u"A", u"", u"B"};
  EXPECT_EQ(CSamiConverter::FindTrackIndex(withEmpty, u""), 1);
}

struct InsertCase {
  const char* name;
  // An initializer_list does not own its entries; they live as long as the table the row stands
  // in, so a row must not outlive it.
  std::initializer_list<CaptionEntry> track;
  CaptionEntry entry;
  std::u16string_view expected;
};

TEST(CaptionTracks, InsertEntryKeepsTheOrder) {
  // Entries are ordered by start as a number, then by text. Only an entry equal to the track's
  // last is dropped; a second 1000:A is kept when 3000:C is last. The ten-digit rows show the
  // order by number: compared as text, 1000000000 would come before 999999999.
  const InsertCase cases[] = {
      {"into an empty track", {}, {7, u"E"}, u"000000007:E"},
      {"between two",
       {{1000, u"A"}, {3000, u"C"}},
       {2000, u"X"},
       u"000001000:A|000002000:X|000003000:C"},
      {"at the tail",
       {{1000, u"A"}, {3000, u"C"}},
       {4000, u"D"},
       u"000001000:A|000003000:C|000004000:D"},
      {"at the head",
       {{1000, u"A"}, {3000, u"C"}},
       {500, u"Z"},
       u"000000500:Z|000001000:A|000003000:C"},
      {"same start: by text", {{5000, u"C"}}, {5000, u"B"}, u"000005000:B|000005000:C"},
      {"a prefix first", {{5000, u"AB"}}, {5000, u"A"}, u"000005000:A|000005000:AB"},
      {"a clearing point before a caption", {{5000, u"A"}}, {5000, u""}, u"000005000:|000005000:A"},
      {"equal to the last: dropped",
       {{1000, u"A"}, {3000, u"C"}},
       {3000, u"C"},
       u"000001000:A|000003000:C"},
      {"equal to an earlier one: after it",
       {{1000, u"A"}, {3000, u"C"}},
       {1000, u"A"},
       u"000001000:A|000001000:A|000003000:C"},
      {"ten-digit times by value",
       {{1000000000, u"y"}},
       {999999999, u"x"},
       u"999999999:x|1000000000:y"},
      {"the largest time at the tail",
       {{1000000000, u"y"}},
       {4294967295u, u"z"},
       u"1000000000:y|4294967295:z"},
  };
  for (const InsertCase& c : cases) {
    SCOPED_TRACE(c.name);
    CaptionTrack track = MakeTrack(c.track);
    CSamiConverter::InsertEntry(track, c.entry);
    EXPECT_EQ(Utf8(Dump(track)), Utf8(c.expected));
  }
}

struct ComposeCase {
  const char* name;
  std::initializer_list<CaptionEntry> track;
  std::u16string_view expected;
};

TEST(CaptionTracks, ComposeSrtWritesOneBlockPerCaption) {
  // A caption ends at the next entry's start, or 10000 ms after its own start when it is the last.
  // 3723004 is 3600000 + 2 * 60000 + 3 * 1000 + 4, hence 01:02:03,004. The end of the largest
  // time, 4294967295 + 10000, needs more than 32 bits: wrapped, it would be 9999, or 00:00:09,999.
  const ComposeCase cases[] = {
      {"a clearing point ends a caption and takes no number",
       {{1000, u"Hello"}, {2500, u""}, {4000, u"Bye"}},
       u"1\r00:00:01,000 --> 00:00:02,500\rHello\r\r2\r00:00:04,000 --> 00:00:14,000\rBye\r\r"},
      {"the last caption lasts ten seconds",
       {{0, u"A"}},
       u"1\r00:00:00,000 --> 00:00:10,000\rA\r\r"},
      {"hours, minutes, seconds, milliseconds",
       {{3723004, u"t"}},
       u"1\r01:02:03,004 --> 01:02:13,004\rt\r\r"},
      {"a hundred hours", {{360000000, u"t"}}, u"1\r100:00:00,000 --> 100:00:10,000\rt\r\r"},
      {"the largest time, its end past 2^32",
       {{4294967295u, u"t"}},
       u"1\r1193:02:47,295 --> 1193:02:57,295\rt\r\r"},
      {"two lines", {{1000, u"a\rb"}}, u"1\r00:00:01,000 --> 00:00:11,000\ra\rb\r\r"},
      {"equal starts end each other",
       {{5000, u"B"}, {5000, u"C"}},
       u"1\r00:00:05,000 --> 00:00:05,000\rB\r\r2\r00:00:05,000 --> 00:00:15,000\rC\r\r"},
      {"an empty track", {}, u""},
      {"only clearing points", {{1000, u""}, {2000, u""}}, u""},
  };
  for (const ComposeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8(Compose(MakeTrack(c.track))), Utf8(c.expected));
  }
}

TEST(CaptionTracks, CaptionNumbersAreUnbounded) {
  constexpr std::uint32_t kCaptions = 120000;
  CaptionTrack track;
  for (std::uint32_t i = 0; i < kCaptions; ++i) track.Insert(track.size(), {i * 10, u"x"});
  const std::string text = Utf8(Compose(track));
  // Caption n starts at (n - 1) * 10 ms, so number 120000 starts at 1199990, which is
  // 00:19:59,990. The count passes 65535 and 99999 on the way. On failure only the last 120 bytes
  // are printed.
  EXPECT_TRUE(
      text.ends_with("\r119999\r00:19:59,980 --> 00:19:59,990\rx\r\r120000\r"
                     "00:19:59,990 --> 00:20:09,990\rx\r\r"))
      << text.substr(text.size() - 120);
}

// A file's captions come in any order; collected in bulk and then ordered,
// they make the track that InsertEntry one by one makes.
TEST(CaptionTracks, CollectedEntriesMatchInsertedOnes) {
  // The second 3000:C meets an equal last entry and is dropped, as is the second 4000:D. The later
  // 1000:A entries arrive while 3000:C is last, so all three stay.
  const std::initializer_list<CaptionEntry> entries = {{3000, u"C"}, {1000, u"A"}, {3000, u"C"},
                                                       {1000, u"A"}, {2000, u""},  {1000, u"A"},
                                                       {4000, u"D"}, {4000, u"D"}, {0, u"Z"}};
  CaptionTrack inserted;
  CaptionTrack collected;
  for (const CaptionEntry& entry : entries) {
    CSamiConverter::InsertEntry(inserted, entry);
    collected.Collect(entry);
  }
  // Which duplicates stay depends on the order of arrival, so neither a plain sort nor one that
  // drops all duplicates gives this track.
  collected.Order();
  EXPECT_EQ(Utf8(Dump(inserted)),
            "000000000:Z|000001000:A|000001000:A|000001000:A|000002000:|000003000:C|000004000:D");
  EXPECT_EQ(Utf8(Dump(collected)), Utf8(Dump(inserted)));
}

}  // namespace
}  // namespace carvelin
