// Cue heads: numbers counted up across every carry, times in every range
// of hours, timing lines short and long.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "textfile/SubRipCueWriter.h"
#include "textfile/TextSink.h"

namespace carvelin {
namespace {

std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

TEST(SubRipCueWriter, NumbersCountFromOneAcrossEveryCarry) {
  StringSink sink;
  SubRipCueWriter heads(sink);
  std::u16string expected;
  for (int n = 1; n <= 10001; ++n) {
    heads.WriteHead(u"L\r");
    expected += Ascii(std::to_string(n)) + u"\rL\r";
  }
  EXPECT_EQ(sink.Text(), expected);
}

TEST(SubRipCueWriter, TimesFromMilliseconds) {
  struct Case {
    std::uint64_t start, end;
    const char16_t* line;
  };
  static const Case kCases[] = {
      {0, 10000, u"00:00:00,000 --> 00:00:10,000"},
      {3599999, 3600000, u"00:59:59,999 --> 01:00:00,000"},
      {359999999, 360000000, u"99:59:59,999 --> 100:00:00,000"},
      // The last caption of a start near 2^32 ends 10 seconds on.
      {4294967295u, 4294977295u, u"1193:02:47,295 --> 1193:02:57,295"},
  };
  for (const Case& c : kCases) {
    StringSink sink;
    SubRipCueWriter heads(sink);
    heads.WriteHead(c.start, c.end);
    EXPECT_EQ(sink.Text(), std::u16string(u"1\r") + c.line + u"\r");
  }
}

// A line of any length is written whole, whether it fits beside the number
// in one piece or not.
TEST(SubRipCueWriter, TimingLinesOfAnyLengthAreWrittenWhole) {
  for (std::size_t length : {0, 1, 30, 115, 116, 117, 118, 1000}) {
    const std::u16string line(length, u'x');
    StringSink sink;
    SubRipCueWriter heads(sink);
    heads.WriteHead(line);
    EXPECT_EQ(sink.Text(), u"1\r" + line) << "length " << length;
  }
}

}  // namespace
}  // namespace carvelin
