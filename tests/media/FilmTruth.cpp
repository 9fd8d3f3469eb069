/*
 * Reads what a film was made to hold and scores detected speech against it. The truth comes from a
 * text file as spans in milliseconds, can be shifted for a sound track that starts late, and is
 * then compared by lengths of overlap. Both sides of a comparison must be sorted and free of
 * overlaps among themselves, since the sums would count a doubled stretch twice.
 */
#include "FilmTruth.h"

#include <algorithm>
#include <fstream>

namespace carvelin::media::testing {

namespace {

using speech::SpeechSpan;

// The length of the union's overlap with a set of disjoint sorted spans.
std::int64_t Overlap(const std::vector<SpeechSpan>& a, const std::vector<SpeechSpan>& b) {
  std::int64_t total = 0;
  // j only moves forward: a span of b that ends before this s starts cannot meet a later one. k
  // looks ahead without moving j, since one span of b may reach into the next of a.
  std::size_t j = 0;
  for (const SpeechSpan& s : a) {
    while (j < b.size() && b[j].end <= s.start) ++j;
    for (std::size_t k = j; k < b.size() && b[k].start < s.end; ++k) {
      total += std::max<std::int64_t>(0, std::min(s.end, b[k].end) - std::max(s.start, b[k].start));
    }
  }
  return total;
}

std::int64_t Length(const std::vector<SpeechSpan>& spans) {
  std::int64_t total = 0;
  for (const SpeechSpan& s : spans) total += s.end - s.start;
  return total;
}

// The spans widened by slack each side, overlaps joined.
std::vector<SpeechSpan> Widened(std::vector<SpeechSpan> spans, std::int64_t slack) {
  std::sort(spans.begin(), spans.end(),
            [](const SpeechSpan& x, const SpeechSpan& y) { return x.start < y.start; });
  std::vector<SpeechSpan> out;
  for (SpeechSpan s : spans) {
    s.start = std::max<std::int64_t>(0, s.start - slack);
    s.end += slack;
    if (!out.empty() && s.start <= out.back().end) {
      out.back().end = std::max(out.back().end, s.end);
    } else {
      out.push_back(s);
    }
  }
  return out;
}

}  // namespace

FilmTruth ReadTruth(const std::string& path) {
  FilmTruth truth;
  std::ifstream in(path);
  std::string kind;
  SpeechSpan span;
  // Stops at the first line that is not a word and two numbers; a file that did not open leaves
  // truth empty.
  while (in >> kind >> span.start >> span.end) {
    if (kind == "length") {
      truth.lengthMs = span.end;
    } else {
      (kind == "jingle" ? truth.jingles : truth.speech).push_back(span);
    }
  }
  return truth;
}

FilmTruth Delayed(FilmTruth truth, std::int64_t ms) {
  for (auto* spans : {&truth.speech, &truth.jingles}) {
    for (SpeechSpan& s : *spans) {
      s.start += ms;
      s.end += ms;
    }
  }
  truth.lengthMs += ms;
  return truth;
}

Agreement Compare(const std::vector<SpeechSpan>& detected, const FilmTruth& truth,
                  std::int64_t trackMs, std::int64_t slackMs) {
  Agreement a;
  const std::int64_t speechTime = Length(truth.speech);
  if (speechTime > 0) {
    a.recall =
        static_cast<double>(Overlap(detected, truth.speech)) / static_cast<double>(speechTime);
  }
  // Speech from 1000 to 2000 with a slack of 200 excludes 800 to 2200. Jingles join unwidened, and
  // the second pass, with no slack, sorts and merges them in so that no time is subtracted twice.
  std::vector<SpeechSpan> excluded = truth.speech;
  excluded = Widened(excluded, slackMs);
  for (const SpeechSpan& j : truth.jingles) excluded.push_back(j);
  excluded = Widened(excluded, 0);
  const std::int64_t away = trackMs - Length(excluded);
  if (away > 0) {
    a.falseShare = static_cast<double>(Length(detected) - Overlap(detected, excluded)) /
                   static_cast<double>(away);
  }
  const std::int64_t jingleTime = Length(truth.jingles);
  if (jingleTime > 0) {
    a.jingleShare =
        static_cast<double>(Overlap(detected, truth.jingles)) / static_cast<double>(jingleTime);
  }
  for (const SpeechSpan& d : detected) {
    a.longestInJingle = std::max(a.longestInJingle, Overlap({d}, truth.jingles));
  }
  return a;
}

}  // namespace carvelin::media::testing
