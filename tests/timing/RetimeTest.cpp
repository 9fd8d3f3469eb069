// Moving cue times: exact frame-rate scaling, the order of frame rate and
// shift, cues pushed before 0, and a found timing's pieces.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "timing/Retime.h"

namespace carvelin::timing {
namespace {

TEST(ScaleTime, RoundsToTheNearestMillisecondHalvesUp) {
  struct Case {
    std::int64_t t;
    Ratio ratio;
    std::int64_t expected;
  };
  const Case cases[] = {
      {1, {1, 2}, 1},
      {3, {1, 2}, 2},
      {-1, {1, 2}, 0},
      {-3, {1, 2}, -1},
      {2, {1, 3}, 1},
      {1, {1, 3}, 0},
      {-2, {1, 3}, -1},
      {0, {1001, 960}, 0},
      // Three hours at each film rate change: exact, where 1.001 as a
      // double and 23.976 as written would err.
      {10'800'000, {1001, 1000}, 10'810'800},
      {10'800'000, {1001, 960}, 11'261'250},
      {10'800'000, {960, 1001}, 10'357'642},  // 10357642.357...
      {10'799'999, {24000, 25025}, 10'357'641},
      // Either side of 2^30 ms, where the arithmetic widens to 128 bits.
      {1'073'741'823, {1001, 1000}, 1'074'815'565},
      {1'073'741'824, {1001, 1000}, 1'074'815'566},
      {-1'073'741'823, {1001, 1000}, -1'074'815'565},
      {-1'073'741'824, {1001, 1000}, -1'074'815'566},
      {-1'073'741'825, {1, 2}, -536'870'912},
      {std::numeric_limits<std::int64_t>::min(), {7, 7}, std::numeric_limits<std::int64_t>::min()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(ScaleTime(c.t, c.ratio), c.expected);
  }
}

TEST(ScaleTime, IsTheNearestValueForEveryTimeOfAFilm) {
  // |result · den - t · num| <= den / 2, and a half goes up: checked for
  // every 7th ms of three hours at each ratio the sync uses.
  const Ratio ratios[] = {{25, 24}, {24, 25}, {1001, 1000}, {1000, 1001}, {1001, 960}, {960, 1001}};
  for (const Ratio r : ratios) {
    for (std::int64_t t = -10'800'000; t <= 10'800'000; t += 7) {
      const std::int64_t twice = 2 * (ScaleTime(t, r) * r.den - t * r.num);
      ASSERT_TRUE(twice > -r.den && twice <= r.den) << t << " " << r.num << "/" << r.den;
    }
  }
}

TEST(ScaleTime, HoldsResultsBeyond64BitsAtTheLimit) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(ScaleTime(kMax, {2, 1}), kMax);
  EXPECT_EQ(ScaleTime(kMin, {2, 1}), kMin);
  EXPECT_EQ(ScaleTime(kMax, {1, 2}), kMax / 2 + 1);
}

std::vector<std::optional<TimeSpan>> Spans(std::initializer_list<std::optional<TimeSpan>> list) {
  return list;
}

TEST(Retime, FrameRateFirstThenShiftThenCuesBeforeZeroLeftOut) {
  struct Case {
    const char* name;
    Retiming retiming;
    std::vector<TimeSpan> in;
    std::vector<std::optional<TimeSpan>> out;
  };
  const Case cases[] = {
      {"shift later",
       {{1, 1}, 1500},
       {{0, 1000}, {2000, 3000}},
       Spans({{{1500, 2500}}, {{3500, 4500}}})},
      {"shift earlier", {{1, 1}, -500}, {{1000, 2000}}, Spans({{{500, 1500}}})},
      {"frame rate, then shift", {{25, 24}, -1000}, {{1000, 3000}}, Spans({{{42, 2125}}})},
      {"ends at 0: left out",
       {{1, 1}, -2000},
       {{1000, 2000}, {3000, 4000}},
       Spans({std::nullopt, {{1000, 2000}}})},
      {"ends before 0: left out", {{1, 1}, -5000}, {{1000, 2000}}, Spans({std::nullopt})},
      {"starts before 0: starts at 0", {{1, 1}, -1500}, {{1000, 2000}}, Spans({{{0, 500}}})},
      {"ends 1 ms after 0: kept", {{1, 1}, -1999}, {{1000, 2000}}, Spans({{{0, 1}}})},
      {"nothing asked: unchanged", {}, {{5, 4}, {7, 9}}, Spans({{{5, 4}}, {{7, 9}}})},
      {"already below 0, moved up", {{1, 1}, 3000}, {{-2000, -1000}}, Spans({{{1000, 2000}}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Retime(c.in, c.retiming), c.out);
  }
}

TEST(Retime, AFoundTimingMovesEachCueByItsPieceBeforeFrameRateAndShift) {
  // Pieces begin at scaled starts: 1000 · 25/24 = 1042 is in the first,
  // 9600 · 25/24 = 10000 begins the second.
  PiecewiseTiming sync{{25, 24}, {{std::numeric_limits<std::int64_t>::min(), 100}, {10000, -3000}}};
  const std::vector<TimeSpan> in = {{1000, 2000}, {9599, 9600}, {9600, 12000}, {20000, 21000}};
  EXPECT_EQ(Retime(in, {}, &sync),
            Spans({{{1142, 2183}}, {{10099, 10100}}, {{7000, 9500}}, {{17833, 18875}}}));
  EXPECT_EQ(Retime(in, {{2, 1}, -20000}, &sync),
            Spans({std::nullopt, {{198, 200}}, std::nullopt, {{15666, 17750}}}));
}

}  // namespace
}  // namespace carvelin::timing
