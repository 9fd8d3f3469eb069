#include "srt/SrtCues.h"

#include <limits>
#include <string_view>

#include "srt/SrtRewriter.h"
#include "text/CharRules.h"

namespace carvelin {

namespace {

// Hours up to this many digits are counted in milliseconds without
// overflow; longer ones are kept as spelled.
constexpr std::size_t kMostCountedHourDigits = 12;

// Reads a strict time, "H...H:MM:SS,mmm", at line[p], moving p behind it.
// Returns false when a field lies beyond its range or the hours are too
// many to count; ms is then the largest time, so that such a cue has no
// length for the steps that count time.
bool ReadTime(std::u16string_view line, std::size_t& p, std::uint64_t& ms) {
  const auto two = [&](std::size_t at) {
    return static_cast<std::uint64_t>((line[at] - u'0') * 10 + (line[at + 1] - u'0'));
  };
  std::uint64_t hours = 0;
  const std::size_t first = p;
  // Nearly every time has two digits of hours, and the strict form has at
  // least two.
  if (line[p + 2] == u':') {
    hours = two(p);
    p += 2;
  } else {
    while (IsAsciiDigit(line[p])) hours = hours * 10 + (line[p++] - u'0');
  }
  const bool counted = p - first <= kMostCountedHourDigits;
  const std::uint64_t minutes = two(p + 1);
  const std::uint64_t seconds = two(p + 4);
  const std::uint64_t millis = two(p + 7) * 10 + static_cast<std::uint64_t>(line[p + 9] - u'0');
  p += 10;
  if (!counted) {
    ms = std::numeric_limits<std::uint64_t>::max();
    return false;
  }
  ms = ((hours * 60 + minutes) * 60 + seconds) * 1000 + millis;
  return minutes < 60 && seconds < 60;
}

}  // namespace

void detail::ReadStrictTimingLine(std::u16string_view line, Cue& cue) {
  cue.spelledTimes.clear();
  std::size_t q = 0;
  bool counted = ReadTime(line, q, cue.start);
  q += 5;  // " --> "
  counted = ReadTime(line, q, cue.end) && counted;
  if (!counted) cue.spelledTimes = line.substr(0, q);
  // Nearly every line ends at its end time.
  if (q == line.size()) {
    cue.timingTail.clear();
  } else {
    cue.timingTail = line.substr(q);
  }
}

CueList RewrittenCues(const char16_t* text, std::int32_t length) {
  CueList cues;
  ForEachRewrittenCue(text, length, [&cues](const Cue& cue) { cues.push_back(cue); });
  return cues;
}

std::int32_t ForEachRewrittenCue(const char16_t* text, std::int32_t length,
                                 const std::function<void(Cue&)>& each) {
  return CSrtRewriter::ForEachCue(text, length, each);
}

}  // namespace carvelin
