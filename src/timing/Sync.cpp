#include "timing/Sync.h"

#include <algorithm>
#include <limits>
#include <new>
#include <optional>
#include <vector>

#include "timing/Correlation.h"
#include "timing/Coverage.h"
#include "timing/Onsets.h"

namespace carvelin::timing {
namespace {

using detail::AddToBins;
using detail::AlignToOnsets;
using detail::Correlator;
using detail::CoverageOf;
using detail::FloorDiv;
using detail::OnsetAlignment;
using detail::OnsetMatch;
using detail::OnsetsOf;
using detail::Overlap;
using detail::PowerOfTwoAtLeast;
using detail::TotalTime;

// The coarse search compares coverages sampled in bins of this many ms,
// several to a cue, then each offset found is refined to the ms.
constexpr std::int64_t kBin = 800;
// The input is searched in windows of this much running time, so a piece
// that only part of the film shares still shows as a peak of its own.
constexpr std::int64_t kWindow = 5 * 60 * 1000;
constexpr int kPeaksPerWindow = 3;
constexpr int kPeaksOverall = 4;
// Peaks closer than this (in bins: 20 s) are one peak: an offset that fits
// has shoulders where neighbouring cues fit each other's places.
constexpr std::size_t kPeakSeparation = 25;
// Offsets refined to within this many ms of each other are one candidate.
constexpr std::int64_t kSameOffset = 30;
constexpr std::size_t kMaxCandidates = 48;
// Against speech, a candidate is moved by up to this to lay the cues'
// starts on the onsets of lines: the most the shared time of cues and the
// shorter speech under them has been seen to put a true offset off.
constexpr std::int64_t kOnsetSearch = 1000;
// A piece's own onsets move it only when at least this many of its starts
// meet one.
constexpr std::size_t kFewestOnsetsMet = 5;

// A stretch of the input's coverage of at most kWindow running time.
struct Window {
  std::int64_t origin = 0;
  std::vector<TimeSpan> spans;
};

std::vector<Window> WindowsOf(std::span<const TimeSpan> cover) {
  std::vector<Window> windows;
  for (const TimeSpan& span : cover) {
    for (std::int64_t start = span.start; start < span.end;) {
      if (windows.empty() || start >= windows.back().origin + kWindow) {
        windows.push_back({start, {}});
      }
      Window& w = windows.back();
      const std::int64_t end = std::min(span.end, w.origin + kWindow);
      w.spans.push_back({start, end});
      start = end;
    }
  }
  return windows;
}

struct Candidate {
  std::int64_t offset = 0;
  double strength = 0;
};

// The bins of the kPeaks highest peaks of corr, at least kPeakSeparation
// apart; only peaks above 0.
std::vector<std::size_t> Peaks(const std::vector<double>& corr, int count) {
  std::vector<std::size_t> peaks;
  for (int p = 0; p < count; ++p) {
    std::size_t best = corr.size();
    for (std::size_t m = 0; m < corr.size(); ++m) {
      if (corr[m] <= 0 || (best < corr.size() && corr[m] <= corr[best])) continue;
      const bool nearTaken = std::any_of(peaks.begin(), peaks.end(), [&](std::size_t q) {
        return (m > q ? m - q : q - m) < kPeakSeparation;
      });
      if (!nearTaken) best = m;
    }
    if (best == corr.size()) break;
    peaks.push_back(best);
  }
  return peaks;
}

// The offset within reach of around (on a grid of step ms) at which spans
// share the most time with ref; of equal ones, the middle one.
std::int64_t BestOffsetNear(std::span<const TimeSpan> spans, std::span<const TimeSpan> ref,
                            std::int64_t around, std::int64_t reach, std::int64_t step) {
  std::int64_t best = around;
  std::int64_t bestShared = -1;
  std::int64_t runEnd = around;
  for (std::int64_t d = around - reach; d <= around + reach; d += step) {
    const std::int64_t shared = Overlap(spans, d, ref);
    if (shared > bestShared) {
      bestShared = shared;
      best = runEnd = d;
    } else if (shared == bestShared && runEnd == d - step) {
      runEnd = d;
    }
  }
  return best + (runEnd - best) / step / 2 * step;
}

std::int64_t RefineOffset(std::span<const TimeSpan> spans, std::span<const TimeSpan> ref,
                          std::int64_t coarse) {
  const std::int64_t near = BestOffsetNear(spans, ref, coarse, 2 * kBin, 100);
  const std::int64_t nearer = BestOffsetNear(spans, ref, near, 100, 10);
  return BestOffsetNear(spans, ref, nearer, 9, 1);
}

// Finds where stretches of the input's coverage fit the reference at
// every offset within reach, by cross-correlation of the two sampled in
// bins; one transform size is kept while the stretches need no larger.
class PeakFinder {
 public:
  PeakFinder(std::span<const TimeSpan> ref, std::int64_t maxOffset)
      : m_ref(ref), m_reach(std::max<std::int64_t>(maxOffset / kBin, 1)) {}

  // The correlation of spans (sorted, not empty) with the reference: corr[m] pairs an input bin t
  // with the reference's bin t + m - reach, so m stands for the offset (m - reach) · kBin.
  const std::vector<double>& Correlate(std::span<const TimeSpan> spans) {
    const auto lags = static_cast<std::size_t>(2 * m_reach + 1);
    const std::int64_t first = FloorDiv(spans.front().start, kBin);
    const auto bins = static_cast<std::size_t>(FloorDiv(spans.back().end - 1, kBin) - first + 1);
    const std::size_t size = PowerOfTwoAtLeast(bins + lags);
    if (!m_correlator || m_size != size) {
      m_correlator.emplace(size);
      m_size = size;
    }
    m_a.assign(bins, 0.0);
    m_b.assign(bins + lags - 1, 0.0);
    m_corr.assign(lags, 0.0);
    AddToBins(spans, first, kBin, m_a);
    AddToBins(m_ref, first - m_reach, kBin, m_b);
    m_correlator->Correlate(m_a, m_b, m_corr);
    return m_corr;
  }

  [[nodiscard]] std::span<const TimeSpan> Ref() const { return m_ref; }

  // The offset that bin m of a correlation stands for.
  [[nodiscard]] std::int64_t OffsetAt(std::size_t m) const {
    return (static_cast<std::int64_t>(m) - m_reach) * kBin;
  }

  // The correlation of spans of any running time: the sum of its windows'
  // correlations, so that no sampling is longer than a window.
  const std::vector<double>& CorrelateWindows(std::span<const TimeSpan> spans) {
    m_sum.clear();
    for (const Window& w : WindowsOf(spans)) {
      const std::vector<double>& corr = Correlate(w.spans);
      if (m_sum.empty()) m_sum.assign(corr.size(), 0.0);
      for (std::size_t m = 0; m < corr.size(); ++m) m_sum[m] += corr[m];
    }
    return m_sum;
  }

  // The count strongest peaks of the correlation of spans, refined on
  // spans, added to out.
  void AddPeaks(std::span<const TimeSpan> spans, int count, std::vector<Candidate>& out) {
    const std::vector<double>& corr = CorrelateWindows(spans);
    for (const std::size_t m : Peaks(corr, count)) {
      out.push_back({RefineOffset(spans, m_ref, OffsetAt(m)), corr[m]});
    }
  }

 private:
  std::span<const TimeSpan> m_ref;
  std::int64_t m_reach;
  std::optional<Correlator> m_correlator;
  std::size_t m_size = 0;
  std::vector<double> m_a;
  std::vector<double> m_b;
  std::vector<double> m_corr;
  std::vector<double> m_sum;
};

// One candidate for offsets that refined to nearly the same, the strongest
// kept; then the strongest kMaxCandidates.
std::vector<Candidate> Distinct(std::vector<Candidate> candidates) {
  std::sort(candidates.begin(), candidates.end(),
            [](const Candidate& x, const Candidate& y) { return x.offset < y.offset; });
  std::vector<Candidate> distinct;
  for (const Candidate& c : candidates) {
    if (!distinct.empty() && c.offset - distinct.back().offset <= kSameOffset) {
      if (c.strength > distinct.back().strength) distinct.back() = c;
    } else {
      distinct.push_back(c);
    }
  }
  std::sort(distinct.begin(), distinct.end(),
            [](const Candidate& x, const Candidate& y) { return x.strength > y.strength; });
  if (distinct.size() > kMaxCandidates) distinct.resize(kMaxCandidates);
  return distinct;
}

// The candidates for one ratio: the strongest peaks of each window's
// correlation with the reference and of the whole input's, each refined to
// the ms on the spans it came from.
std::vector<Candidate> CandidatesFor(const std::vector<TimeSpan>& cover, PeakFinder& finder) {
  std::vector<Candidate> candidates;
  std::vector<double> overall;
  for (const Window& w : WindowsOf(cover)) {
    const std::vector<double>& corr = finder.Correlate(w.spans);
    if (overall.empty()) overall.assign(corr.size(), 0.0);
    for (std::size_t m = 0; m < corr.size(); ++m) overall[m] += corr[m];
    for (const std::size_t m : Peaks(corr, kPeaksPerWindow)) {
      candidates.push_back({RefineOffset(w.spans, finder.Ref(), finder.OffsetAt(m)), corr[m]});
    }
  }
  for (const std::size_t m : Peaks(overall, kPeaksOverall)) {
    candidates.push_back({RefineOffset(cover, finder.Ref(), finder.OffsetAt(m)), overall[m]});
  }
  return Distinct(std::move(candidates));
}

struct Piece {
  std::size_t first = 0;  // index of its first span in the cover
  std::int64_t offset = 0;
};

// What span i of cover shares with ref at each candidate's offset, found
// with one place in ref per candidate that only moves forward.
class SharedTimeGain {
 public:
  SharedTimeGain(std::span<const TimeSpan> cover, std::span<const TimeSpan> ref,
                 const std::vector<Candidate>& candidates)
      : m_cover(cover), m_ref(ref), m_candidates(candidates), m_at(candidates.size(), 0) {}

  std::int64_t operator()(std::size_t i, std::size_t c) {
    const std::int64_t start = m_cover[i].start + m_candidates[c].offset;
    const std::int64_t end = m_cover[i].end + m_candidates[c].offset;
    std::size_t j = m_at[c];
    while (j < m_ref.size() && m_ref[j].end <= start) ++j;
    m_at[c] = j;
    std::int64_t shared = 0;
    for (; j < m_ref.size() && m_ref[j].start < end; ++j) {
      shared += std::min(end, m_ref[j].end) - std::max(start, m_ref[j].start);
    }
    return shared;
  }

 private:
  std::span<const TimeSpan> m_cover;
  std::span<const TimeSpan> m_ref;
  const std::vector<Candidate>& m_candidates;
  std::vector<std::size_t> m_at;
};

// A candidate's score at some number of splits, in the search for pieces.
struct ScoredCandidate {
  std::int64_t score = std::numeric_limits<std::int64_t>::min() / 4;
  std::size_t c = 0;
};

// The pieces of the n spans of a cover that gain the most, less penalty
// per split: each span takes one of the candidates' offsets, and the offset
// changes at most maxSplits times. gain(i, c) is what span i gains at
// candidate c's offset, asked for i = 0, 1, ... in turn.
template <typename Gain>
std::vector<Piece> BestPieces(std::size_t n, const std::vector<Candidate>& candidates,
                              int maxSplits, std::int64_t penalty, Gain gain) {
  const std::size_t k = candidates.size();
  const auto levels = static_cast<std::size_t>(maxSplits) + 1;
  constexpr std::int64_t kNone = ScoredCandidate().score;
  // from[(i·levels + s)·k + c]: the candidate span i - 1 took when span i
  // took c at s splits; kStay when it took c too.
  const auto kStay = static_cast<std::uint16_t>(k);
  std::vector<std::uint16_t> from(n * levels * k, kStay);
  std::vector<std::int64_t> score(levels * k, kNone);
  std::vector<std::int64_t> next(levels * k);
  for (std::size_t c = 0; c < k; ++c) score[c] = gain(0, c);
  // The best two candidates at each number of splits, so that a switch to c
  // can come from the best other than c.
  std::vector<std::pair<ScoredCandidate, ScoredCandidate>> bestAt(levels);
  std::vector<std::int64_t> gains(k);
  for (std::size_t i = 1; i < n; ++i) {
    for (std::size_t s = 0; s < levels; ++s) {
      auto& [first, second] = bestAt[s];
      first = second = ScoredCandidate();
      for (std::size_t c = 0; c < k; ++c) {
        const ScoredCandidate here{score[s * k + c], c};
        if (here.score > first.score) {
          second = first;
          first = here;
        } else if (here.score > second.score) {
          second = here;
        }
      }
    }
    for (std::size_t c = 0; c < k; ++c) gains[c] = gain(i, c);
    for (std::size_t s = 0; s < levels; ++s) {
      for (std::size_t c = 0; c < k; ++c) {
        std::int64_t best = score[s * k + c];
        std::uint16_t origin = kStay;
        if (s > 0) {
          const auto& [first, second] = bestAt[s - 1];
          const ScoredCandidate& other = first.c != c ? first : second;
          if (other.score != kNone && other.score - penalty > best) {
            best = other.score - penalty;
            origin = static_cast<std::uint16_t>(other.c);
          }
        }
        next[s * k + c] = best == kNone ? kNone : best + gains[c];
        from[(i * levels + s) * k + c] = origin;
      }
    }
    std::swap(score, next);
  }
  std::size_t bestIndex = 0;
  for (std::size_t x = 1; x < score.size(); ++x) {
    if (score[x] > score[bestIndex]) bestIndex = x;
  }
  std::size_t s = bestIndex / k;
  std::size_t c = bestIndex % k;
  std::vector<Piece> pieces;
  for (std::size_t i = n - 1; i > 0; --i) {
    const std::uint16_t origin = from[(i * levels + s) * k + c];
    if (origin != kStay) {
      pieces.push_back({i, candidates[c].offset});
      c = origin;
      --s;
    }
  }
  pieces.push_back({0, candidates[c].offset});
  std::reverse(pieces.begin(), pieces.end());
  return pieces;
}

// The spans of cover that piece p of pieces moves.
std::span<const TimeSpan> PieceSpans(const std::vector<TimeSpan>& cover,
                                     const std::vector<Piece>& pieces, std::size_t p) {
  const std::size_t end = p + 1 < pieces.size() ? pieces[p + 1].first : cover.size();
  return {cover.data() + pieces[p].first, end - pieces[p].first};
}

// The pieces found again by how the starts of their cues meet the onsets of
// speech in ref: each candidate first moved to where the input's starts
// meet onsets best (within kOnsetSearch), then each piece's offset to where
// its own starts do. A piece with too few starts on onsets keeps the offset
// its candidate had.
std::vector<Piece> PiecesByOnsets(const std::vector<TimeSpan>& cover, std::span<const TimeSpan> ref,
                                  std::vector<Candidate> candidates, int maxSplits,
                                  std::int64_t penalty) {
  const std::vector<std::int64_t> onsets = OnsetsOf(ref);
  for (Candidate& c : candidates) {
    c.offset = AlignToOnsets(cover, onsets, c.offset, kOnsetSearch).offset;
  }
  candidates = Distinct(std::move(candidates));
  std::vector<Piece> pieces =
      BestPieces(cover.size(), candidates, maxSplits, penalty, [&](std::size_t i, std::size_t c) {
        return OnsetMatch(onsets, cover[i].start + candidates[c].offset);
      });
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    const OnsetAlignment aligned =
        AlignToOnsets(PieceSpans(cover, pieces, p), onsets, pieces[p].offset, detail::kOnsetReach);
    if (aligned.met >= kFewestOnsetsMet) pieces[p].offset = aligned.offset;
  }
  return pieces;
}

// What an input of this many cues (spans of its coverage) must rise beyond
// minExcess: with fewer cues chance lays them over an unrelated reference
// better. Measured on 100 generated pairs at each size (films of 2,000,
// 1,000, 500, 300, 200 and 100 cues, a tenth of them missing), the most an
// unrelated reference reached and a true one at its fifth percentile, of
// the way from chance to all: 0.19 / 0.71, 0.31 / 0.69, 0.40 / 0.71, 0.52 /
// 0.67, 0.54 / 0.66, 0.57 / 0.62. Between the sizes the extra falls in a
// straight line.
double ExtraExcessNeeded(std::size_t cues) {
  struct Point {
    double cues;
    double extra;
  };
  constexpr Point kPoints[] = {{50, 0.35},  {90, 0.18},  {180, 0.13},
                               {270, 0.10}, {450, 0.05}, {900, 0.0}};
  const auto n = static_cast<double>(cues);
  if (n <= kPoints[0].cues) return kPoints[0].extra;
  for (std::size_t i = 1; i < std::size(kPoints); ++i) {
    if (n < kPoints[i].cues) {
      const Point& a = kPoints[i - 1];
      const Point& b = kPoints[i];
      return a.extra + (b.extra - a.extra) * (n - a.cues) / (b.cues - a.cues);
    }
  }
  return 0;
}

struct RatioFit {
  std::vector<Piece> pieces;
  std::int64_t inputTime = 0;
  std::int64_t shared = 0;
  double score = -1;
};

RatioFit FitRatio(std::span<const TimeSpan> input, std::span<const TimeSpan> ref, Ratio ratio,
                  const SyncOptions& options, std::vector<TimeSpan>& cover) {
  RatioFit fit;
  cover = CoverageOf(input, ratio);
  fit.inputTime = TotalTime(cover);
  if (cover.empty()) return fit;
  PeakFinder finder(ref, options.maxOffset);
  std::vector<Candidate> candidates = CandidatesFor(cover, finder);
  if (candidates.empty()) return fit;
  const int maxSplits = std::max(options.maxSplits, 0);
  fit.pieces = BestPieces(cover.size(), candidates, maxSplits, options.splitPenalty,
                          SharedTimeGain(cover, ref, candidates));
  // A piece too short for a window of its own may have had its offset
  // buried in the windows it shares with its neighbours: its own peaks
  // join the candidates, and the pieces are found again.
  if (fit.pieces.size() > 1) {
    for (std::size_t p = 0; p < fit.pieces.size(); ++p) {
      const std::size_t end = p + 1 < fit.pieces.size() ? fit.pieces[p + 1].first : cover.size();
      finder.AddPeaks(
          std::span<const TimeSpan>(cover.data() + fit.pieces[p].first, end - fit.pieces[p].first),
          kPeaksPerWindow, candidates);
    }
    candidates = Distinct(std::move(candidates));
    fit.pieces = BestPieces(cover.size(), candidates, maxSplits, options.splitPenalty,
                            SharedTimeGain(cover, ref, candidates));
  }
  if (options.alignOnsets) {
    fit.pieces =
        PiecesByOnsets(cover, ref, std::move(candidates), maxSplits, options.onsetSplitPenalty);
  }
  for (std::size_t p = 0; p < fit.pieces.size(); ++p) {
    const std::span<const TimeSpan> spans = PieceSpans(cover, fit.pieces, p);
    // Each piece's offset refined on its own cues.
    const std::int64_t near = BestOffsetNear(spans, ref, fit.pieces[p].offset, 60, 5);
    fit.pieces[p].offset = BestOffsetNear(spans, ref, near, 4, 1);
    fit.shared += Overlap(spans, fit.pieces[p].offset, ref);
  }
  const auto splits = static_cast<std::int64_t>(fit.pieces.size()) - 1;
  fit.score = static_cast<double>(fit.shared - splits * options.splitPenalty) /
              static_cast<double>(fit.inputTime);
  return fit;
}

}  // namespace

SyncResult SyncToReference(std::span<const TimeSpan> input, std::span<const TimeSpan> reference,
                           const SyncOptions& options) noexcept {
  SyncResult result;
  try {
    const std::vector<TimeSpan> ref = CoverageOf(reference, Ratio{});
    if (ref.empty()) return result;
    result.chance = static_cast<double>(TotalTime(ref)) /
                    static_cast<double>(ref.back().end - ref.front().start);
    RatioFit best;
    std::vector<TimeSpan> cover;
    std::vector<TimeSpan> bestCover;
    for (std::size_t r = 0; r < std::size(kSyncRatios); ++r) {
      RatioFit fit = FitRatio(input, ref, kSyncRatios[r].ratio, options, cover);
      if (fit.inputTime == 0) {
        result.status = SyncStatus::kNoInputTime;
        return result;
      }
      if (fit.score > best.score) {
        best = std::move(fit);
        bestCover.swap(cover);
        result.ratioIndex = r;
      }
    }
    result.timing.ratio = kSyncRatios[result.ratioIndex].ratio;
    for (const Piece& piece : best.pieces) {
      result.timing.pieces.push_back({piece.first == 0 ? std::numeric_limits<std::int64_t>::min()
                                                       : bestCover[piece.first].start,
                                      piece.offset});
    }
    result.inputTime = best.inputTime;
    result.sharedTime = best.shared;
    const double excess = options.minExcess + ExtraExcessNeeded(bestCover.size());
    const auto splits = static_cast<double>(best.pieces.size() - 1);
    result.shareNeeded =
        result.chance + excess * (1 - result.chance) +
        splits * static_cast<double>(options.splitPenalty) / static_cast<double>(result.inputTime);
    result.cues = bestCover.size();
    if (result.cues < kFewestCues) {
      result.status = SyncStatus::kTooFewCues;
    } else {
      result.status =
          result.Share() >= result.shareNeeded ? SyncStatus::kMatched : SyncStatus::kNoMatch;
    }
    return result;
  } catch (const std::bad_alloc&) {
    result = SyncResult();
    result.status = SyncStatus::kOutOfMemory;
    return result;
  }
}

}  // namespace carvelin::timing
