/*
 * Pulls cue times out of SubRip text by searching for timing lines alone, so cue numbers and
 * captions are skipped and text without a match gives an empty list.
 */
#include "CueTimes.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <regex>

namespace carvelin::media::testing {

std::vector<timing::TimeSpan> CueTimesOf(const std::string& text) {
  static const std::regex kLine(R"((\d+):(\d+):(\d+),(\d+) --> (\d+):(\d+):(\d+),(\d+))");
  std::vector<timing::TimeSpan> times;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kLine);
       it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    // Takes four groups from i on: 01:02:03,004 gives ((1 * 60 + 2) * 60 + 3) * 1000 + 4 =
    // 3723004.
    const auto ms = [&m](int i) -> std::int64_t {
      return ((std::stoll(m[i]) * 60 + std::stoll(m[i + 1])) * 60 + std::stoll(m[i + 2])) * 1000 +
             std::stoll(m[i + 3]);
    };
    times.push_back({ms(1), ms(5)});
  }
  return times;
}

std::vector<timing::TimeSpan> ReadCueTimes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return CueTimesOf({std::istreambuf_iterator<char>(in), {}});
}

}  // namespace carvelin::media::testing
