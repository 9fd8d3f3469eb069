#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "speech/SpanSmoother.h"

namespace carvelin::speech {

void PrintTo(const SpeechSpan& s, std::ostream* out) {
  *out << "[" << s.start << ", " << s.end << ")";
}

namespace {

// Frames written as runs: "20#29." is 20 speech frames, then 29 silent ones.
std::vector<SpeechSpan> Smooth(const std::string& runs, SmoothingOptions options = {}) {
  SpanSmoother smoother(options);
  std::size_t at = 0;
  while (at < runs.size()) {
    std::size_t used = 0;
    const int count = std::stoi(runs.substr(at), &used);
    at += used;
    for (int i = 0; i < count; ++i) smoother.Push(runs[at] == '#');
    ++at;
  }
  return smoother.Finish();
}

TEST(SpanSmoother, BridgesPausesShorterThanTheGapAndDropsBlips) {
  const struct {
    const char* runs;
    std::vector<SpeechSpan> spans;
  } cases[] = {
      {"", {}},
      {"100.", {}},
      {"5.20#", {{50, 250}}},                 // open at the end: closed by Finish
      {"20#29.20#", {{0, 690}}},              // 290 ms of pause: one line
      {"20#30.20#", {{0, 200}, {500, 700}}},  // 300 ms: two
      {"19#50.", {}},                         // 190 ms alone: a blip
      {"20#50.", {{0, 200}}},                 // 200 ms: kept
      {"5#10.5#50.", {{0, 200}}},             // blips close together make a span
      {"3#20.40#20.3#", {{0, 860}}},          // blips beside a line join it
      {"3#40.40#40.3#", {{430, 830}}},        // and are dropped when apart
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Smooth(c.runs), c.spans) << c.runs;
  }
}

TEST(SpanSmoother, TakesItsGapAndLeastLengthFromTheOptions) {
  EXPECT_EQ(Smooth("20#29.20#", {100, 0}), (std::vector<SpeechSpan>{{0, 200}, {490, 690}}));
  EXPECT_EQ(Smooth("20#5.20#", {100, 500}), std::vector<SpeechSpan>{});
}

TEST(SpanSmoother, StartsAgainAfterFinish) {
  SpanSmoother smoother;
  for (int i = 0; i < 20; ++i) smoother.Push(true);
  EXPECT_EQ(smoother.Finish(), (std::vector<SpeechSpan>{{0, 200}}));
  for (int i = 0; i < 40; ++i) smoother.Push(i >= 10);
  EXPECT_EQ(smoother.Finish(), (std::vector<SpeechSpan>{{100, 400}}));
}

}  // namespace
}  // namespace carvelin::speech
