// Reading the shift and frame rates a user gives: every accepted form with
// its value, and the forms that are refused.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "timing/TimingParse.h"

namespace carvelin::timing {
namespace {

// Runs tables of strings through the parsers for shifts, single frame rates and frame-rate
// changes, and compares exact integers or fractions, with no tolerance. A parser returns a value
// together with an error text; accepted rows need that text empty, refused ones need ok() to be
// false. The accepted and refused tables together fix the grammar, so a form let in or shut out by
// a change to a parser should move between them.
struct ShiftCase {
  std::string_view text;
  std::int64_t millis;
};

// Taking the array by reference lets N be deduced from the table, so rows can be added without a
// count. Comparing the error with an empty string, rather than asking ok(), prints the parser's
// reason when a row fails.
template <std::size_t N>
void ExpectShifts(const ShiftCase (&cases)[N]) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = ParseShift(c.text);
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.value, c.millis);
  }
}

TEST(ParseShift, ReadsSecondsMillisecondsAndClocksWithTheirSigns) {
  // A sign covers the whole value: "-1:02.5" is -(60'000 + 2'500) = -62'500. One colon means
  // minutes and seconds, two mean hours as well. A comma may stand for the point in a clock,
  // though not in plain seconds, where "1,5" is refused below.
  const ShiftCase cases[] = {
      {"1.5", 1500},
      {"-2.25", -2250},
      {"+3", 3000},
      {".5", 500},
      {"2.", 2000},
      {"-0", 0},
      {"007", 7000},
      {"1500ms", 1500},
      {"-1500ms", -1500},
      {"+0ms", 0},
      {"+00:00:01,500", 1500},
      {"-1:02.5", -62500},
      {"1:02:03.004", 3723004},
      {"1:2:3", 3723000},
      {"90:00", 5400000},  // the first field of a clock has no upper bound
      {"100:00:00", 360000000},
      {"0:59,999", 59999},
      {"1:02.", 62000},
  };
  ExpectShifts(cases);
}

TEST(ParseShift, RoundsFinerThanAMillisecondToTheNearestHalvesAwayFromZero) {
  // A half goes away from zero on both sides: 1234.5 ms gives 1235 and -1234.5 gives -1235. Digits
  // past the fourth decimal still count, as 0.00049999 must not become 1. Rounding may carry into
  // the next second, so 1999.5 ms is 2000.
  const ShiftCase cases[] = {
      {"0.0005", 1},      {"-0.0005", -1},    {"0.00049999", 0}, {"-0.00049999", 0},
      {"1.2345", 1235},   {"-1.2345", -1235}, {"1.23449", 1234}, {"0:01,9995", 2000},
      {"59.9999", 60000}, {"-0:0.0015", -2},
  };
  ExpectShifts(cases);
}

TEST(ParseShift, RefusesEveryOtherForm) {
  // The ms suffix takes whole numbers without a clock, so "1.5ms" and "1:02ms" fail. Clock fields
  // after the first have one or two digits and no sign of their own.
  const std::string_view refused[] = {
      "",     "+",     "-",        ".",        "+.",    "1.5s",         "2s",
      " 1",   "1 ",    "1 .5",     "1,5",      "1.5ms", "ms",           "-ms",
      "1:",   ":30",   "1::2",     "1:2:3:4",  "--1",   "+-1",          "1e3",
      "0x10", "1.2.3", "1:02.5.1", "1:02,5,1", "1;02",  "\xEF\xBC\x91",  // U+FF11
      "1:60", "1:002", "1:00:60",  "1:-1",     "1:+1",  "1500MS",       "1:02ms",
  };
  for (const auto text : refused) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseShift(text).ok());
  }
}

TEST(ParseShift, SaysWhyAClockFieldOrASizeIsRefused) {
  EXPECT_NE(ParseShift("1:60").error.find("0 to 59"), std::string::npos);
  EXPECT_NE(ParseShift("1:002").error.find("0 to 59"), std::string::npos);
  // The limit is 10^15 ms, itself accepted by the last check; one more is refused. The next text
  // has too many digits for 64 bits and must give an error, not wrap. The hours after it would fit
  // as milliseconds, about 3.6 * 10^17, yet lie over the limit.
  EXPECT_NE(ParseShift("1000000000000001ms").error.find("too large"), std::string::npos);
  EXPECT_NE(ParseShift("-99999999999999999999999").error.find("too large"), std::string::npos);
  EXPECT_NE(ParseShift("99999999999:00:00").error.find("too large"), std::string::npos);
  EXPECT_EQ(ParseShift("1000000000000000ms").value, 1'000'000'000'000'000);
}

struct RateCase {
  std::string_view text;
  Ratio rate;
};

TEST(ParseFrameRate, GivesEachRateAsAnExactFraction) {
  // A decimal that shortens an NTSC rate becomes that rate: 23.976 is 24000/1001, not 2997/125.
  // The match is by value, so added zeros change nothing, while 23.9761 stays a plain decimal
  // fraction. Other rates are reduced, as 2398/100 to 1199/50.
  const RateCase cases[] = {
      {"25", {25, 1}},
      {"24", {24, 1}},
      {"23.976", {24000, 1001}},
      {"23.9760", {24000, 1001}},
      {"023.976", {24000, 1001}},
      {"29.97", {30000, 1001}},
      {"47.952", {48000, 1001}},
      {"59.94", {60000, 1001}},
      {"119.88", {120000, 1001}},
      {"23.98", {1199, 50}},  // not an NTSC rate by value
      {"23.9761", {239761, 10000}},
      {"30.000", {30, 1}},
      {"0.5", {1, 2}},
      {"123456789.123456789", {123456789123456789, 1000000000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = ParseFrameRate(c.text);
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.value, c.rate);
  }
}

TEST(ParseFrameRate, RefusesNoughtSignsAndOtherForms) {
  // Unlike a shift, a rate needs digits on both sides of its point. The last text would need the
  // numerator 12345678901234567891, above the signed 64-bit maximum, and it shares no factor with
  // 10^10 to bring it down.
  const std::string_view refused[] = {
      "",     "0",   "0.000", "-25", "+25",   "25.",  ".5",
      "25,0", "2 5", "25 ",   "1e2", "25fps", "0x19", "1234567890.1234567891",
  };
  for (const auto text : refused) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseFrameRate(text).ok());
  }
}

struct ChangeCase {
  std::string_view text;
  Ratio ratio;
};

TEST(ParseFrameRateChange, GivesTheRatioInLowestTerms) {
  // The ratio is the first rate over the second: 25 / (24000/1001) = 25025/24000 = 1001/960, the
  // factor that stretches times when playback slows. Equal rates are accepted and give 1/1.
  const ChangeCase cases[] = {
      {"25:23.976", {1001, 960}},  // PAL timing on a film-rate video
      {"23.976:25", {960, 1001}},  {"24:23.976", {1001, 1000}}, {"30:29.97", {1001, 1000}},
      {"23.976:24", {1000, 1001}}, {"25:24", {25, 24}},         {"25:25.000", {1, 1}},
      {"59.94:29.97", {2, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = ParseFrameRateChange(c.text);
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.value.ratio, c.ratio);
  }
  // Both rates are kept beside the ratio, which can't give them back once reduced.
  const auto pal = ParseFrameRateChange("25:23.976");
  EXPECT_EQ(pal.value.from, (Ratio{25, 1}));
  EXPECT_EQ(pal.value.to, (Ratio{24000, 1001}));
}

TEST(ParseFrameRateChange, RefusesAMissingOrBadRateAndTermsBeyond64Bits) {
  // In the last text the terms of either rate fit 64 bits, but dividing one by the other
  // multiplies 10^9 by 987654321987654321, near 10^27.
  const std::string_view refused[] = {
      "25",     "25:",         ":25",
      "25:0",   "25:23.976:1", "25/24",
      " 25:24", "25 :24",      "0.123456789012345678:987654321.987654321",
  };
  for (const auto text : refused) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseFrameRateChange(text).ok());
  }
}

}  // namespace
}  // namespace carvelin::timing
