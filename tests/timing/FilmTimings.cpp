#include "FilmTimings.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "timing/Sync.h"

namespace carvelin::timing::testing {
namespace {

// The film's cue lengths and the gaps between its cues (ms), at every 5%
// of their distributions: the smallest, 5%, 10%, ..., the largest. Most
// gaps are the few frames between two lines of one conversation.
constexpr std::int64_t kLengths[21] = {967,  1695, 1900, 1991, 2059, 2195, 2298,
                                       2400, 2525, 2662, 2798, 2969, 3094, 3265,
                                       3436, 3595, 3800, 4027, 4300, 4699, 10000};
constexpr std::int64_t kGaps[21] = {34, 35, 36,   37,   38,   39,   40,   41,   42,   44,   45,
                                    72, 76, 1005, 1069, 1406, 1809, 2608, 3880, 6511, 53422};

std::int64_t Draw(const std::int64_t (&quantiles)[21], Random& random) {
  const double at = random.Unit() * 20;
  const auto i = static_cast<std::size_t>(at);
  const double part = at - static_cast<double>(i);
  return quantiles[i] +
         static_cast<std::int64_t>(part * static_cast<double>(quantiles[i + 1] - quantiles[i]));
}

}  // namespace

double Random::Unit() {
  // SplitMix64.
  m_state += 0x9E3779B97F4A7C15u;
  std::uint64_t z = m_state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) / 9007199254740992.0;
}

std::int64_t Random::Between(std::int64_t low, std::int64_t high) {
  return low + static_cast<std::int64_t>(Unit() * static_cast<double>(high - low + 1));
}

std::vector<TimeSpan> MakeFilm(std::size_t cues, Random& random) {
  std::vector<TimeSpan> film;
  std::int64_t t = 1000;
  for (std::size_t i = 0; i < cues; ++i) {
    if (i > 0) t += Draw(kGaps, random);
    const std::int64_t length = Draw(kLengths, random);
    film.push_back({t, t + length});
    t += length;
  }
  return film;
}

std::vector<TimeSpan> Shuffled(const std::vector<TimeSpan>& film, Random& random) {
  std::vector<std::pair<std::int64_t, std::int64_t>> parts;  // gap before, length
  for (std::size_t i = 0; i < film.size(); ++i) {
    parts.push_back({i == 0 ? 0 : film[i].start - film[i - 1].end, film[i].end - film[i].start});
  }
  for (std::size_t i = parts.size(); i > 1; --i) {
    std::swap(parts[i - 1],
              parts[static_cast<std::size_t>(random.Between(0, static_cast<std::int64_t>(i) - 1))]);
  }
  std::vector<TimeSpan> out;
  std::int64_t t = film.empty() ? 0 : film.front().start;
  for (const auto& [gap, length] : parts) {
    t += gap;
    out.push_back({t, t + length});
    t += length;
  }
  return out;
}

Pair MakePair(const std::vector<TimeSpan>& film, const PairSpec& spec, Random& random) {
  Pair pair;
  const Ratio ratio = kSyncRatios[spec.ratioIndex].ratio;
  // Where the splits fall (before which film cue), and what stretch one
  // release holds there that the other lacks: a positive difference is a
  // stretch only the reference has, so the input moves later from there.
  std::vector<std::size_t> at;
  for (int s = 0; s < spec.splits; ++s) {
    at.push_back(
        static_cast<std::size_t>(random.Between(static_cast<std::int64_t>(film.size() / 10),
                                                static_cast<std::int64_t>(film.size() * 9 / 10))));
  }
  std::sort(at.begin(), at.end());
  std::vector<std::int64_t> stretch;
  for (std::size_t s = 0; s < at.size(); ++s) {
    const std::int64_t length = random.Between(3000, 120000);
    stretch.push_back(random.Unit() < 0.5 ? length : -length);
  }
  const auto jittered = [&](TimeSpan span) {
    span.start += random.Between(-spec.jitter, spec.jitter);
    span.end += random.Between(-spec.jitter, spec.jitter);
    if (span.end < span.start + 100) span.end = span.start + 100;
    return span;
  };
  std::size_t piece = 0;
  std::int64_t refShift = 0;  // the stretches only the reference holds, so far
  std::int64_t offset = spec.offset;
  pair.timing.ratio = ratio;
  pair.timing.pieces.push_back({std::numeric_limits<std::int64_t>::min(), offset});
  bool pieceStarted = true;
  for (std::size_t i = 0; i < film.size(); ++i) {
    while (piece < at.size() && at[piece] == i) {
      // A stretch only the input holds needs no more than the smaller offset.
      if (stretch[piece] > 0) refShift += stretch[piece];
      offset += stretch[piece];
      ++piece;
      pair.timing.pieces.push_back({0, offset});
      pieceStarted = false;
    }
    const TimeSpan inRef{film[i].start + refShift, film[i].end + refShift};
    if (random.Unit() >= spec.missing) pair.reference.push_back(jittered(inRef));
    if (random.Unit() < spec.missing) continue;
    const TimeSpan truth = jittered(inRef);
    // The input time t that ScaleTime(t, ratio) + offset brings to truth.
    const auto back = [&](std::int64_t x) {
      return ScaleTime(x - offset, Ratio{ratio.den, ratio.num});
    };
    const TimeSpan input{back(truth.start), back(truth.end)};
    if (!pieceStarted) {
      pair.timing.pieces.back().from = ScaleTime(input.start, ratio);
      pieceStarted = true;
    }
    pair.truth.push_back(truth);
    pair.input.push_back(input);
  }
  return pair;
}

}  // namespace carvelin::timing::testing
