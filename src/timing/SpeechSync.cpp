#include "timing/SpeechSync.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "timing/Correlation.h"
#include "timing/Coverage.h"
#include "timing/Retime.h"

namespace carvelin::timing {
namespace {

using detail::AddToBins;
using detail::Correlator;
using detail::CoverageOf;
using detail::FloorDiv;
using detail::Overlap;
using detail::PowerOfTwoAtLeast;
using detail::TotalTime;

// The rivals are found on coverages sampled in bins of this many ms, then
// the strongest few measured exactly around their bins.
constexpr std::int64_t kBin = 100;
constexpr std::size_t kRivalPeaks = 8;
// Peaks closer than this many bins are one.
constexpr std::int64_t kPeakSeparation = 10;

// The most time cover (sorted, not empty) shares with ref when moved as a
// whole by an offset d with distance < |d| <= reach.
std::int64_t BestRival(std::span<const TimeSpan> cover, std::span<const TimeSpan> ref,
                       std::int64_t distance, std::int64_t reach) {
  const std::int64_t lagsEachWay = std::max<std::int64_t>(reach / kBin, 1);
  const auto lags = static_cast<std::size_t>(2 * lagsEachWay + 1);
  const std::int64_t first = FloorDiv(cover.front().start, kBin);
  const auto bins = static_cast<std::size_t>(FloorDiv(cover.back().end - 1, kBin) - first + 1);
  Correlator correlator(PowerOfTwoAtLeast(bins + lags));
  std::vector<double> a(bins, 0.0);
  std::vector<double> b(bins + lags - 1, 0.0);
  std::vector<double> corr(lags, 0.0);
  AddToBins(cover, first, kBin, a);
  AddToBins(ref, first - lagsEachWay, kBin, b);
  correlator.Correlate(a, b, corr);
  const auto offsetAt = [&](std::size_t m) {
    return (static_cast<std::int64_t>(m) - lagsEachWay) * kBin;
  };
  // The strongest bins outside the excluded stretch, kPeakSeparation apart.
  std::vector<std::size_t> order;
  for (std::size_t m = 0; m < lags; ++m) {
    if (std::abs(offsetAt(m)) > distance) order.push_back(m);
  }
  std::sort(order.begin(), order.end(),
            [&](std::size_t x, std::size_t y) { return corr[x] > corr[y]; });
  std::vector<std::size_t> peaks;
  for (const std::size_t m : order) {
    if (peaks.size() == kRivalPeaks) break;
    const bool near = std::any_of(peaks.begin(), peaks.end(), [&](std::size_t q) {
      return std::abs(static_cast<std::int64_t>(m) - static_cast<std::int64_t>(q)) <
             kPeakSeparation;
    });
    if (!near) peaks.push_back(m);
  }
  // Each measured exactly at every 10 ms within two bins of it, then at
  // every ms around the best of those.
  std::int64_t best = 0;
  const auto measure = [&](std::int64_t d) {
    if (std::abs(d) <= distance || std::abs(d) > reach) return std::int64_t{-1};
    const std::int64_t shared = Overlap(cover, d, ref);
    best = std::max(best, shared);
    return shared;
  };
  for (const std::size_t m : peaks) {
    std::int64_t at = offsetAt(m);
    std::int64_t most = -1;
    for (std::int64_t d = offsetAt(m) - 2 * kBin; d <= offsetAt(m) + 2 * kBin; d += 10) {
      const std::int64_t shared = measure(d);
      if (shared > most) {
        most = shared;
        at = d;
      }
    }
    for (std::int64_t d = at - 9; d <= at + 9; ++d) measure(d);
  }
  return best;
}

}  // namespace

SyncResult SyncToSpeech(std::span<const TimeSpan> input, std::span<const TimeSpan> speech,
                        const SpeechSyncOptions& options) noexcept {
  SyncResult result = SyncToReference(input, speech, options.sync);
  result.reference = ReferenceKind::kSpeech;
  if (result.status != SyncStatus::kMatched && result.status != SyncStatus::kNoMatch &&
      result.status != SyncStatus::kTooFewCues) {
    return result;
  }
  try {
    std::vector<TimeSpan> synced;
    synced.reserve(input.size());
    for (const TimeSpan& span : input) synced.push_back(ApplyTiming(span, result.timing));
    const std::vector<TimeSpan> cover = CoverageOf(synced, Ratio{});
    const std::vector<TimeSpan> ref = CoverageOf(speech, Ratio{});
    // Pieces may lay stretches of the input over the same speech; what they
    // share with it is counted once, so a long input piled onto a short film
    // gains nothing by it.
    result.sharedTime = cover.empty() ? 0 : Overlap(cover, 0, ref);
    const auto inputTime = static_cast<double>(std::max<std::int64_t>(result.inputTime, 1));
    result.rivalShare =
        cover.empty()
            ? 0
            : static_cast<double>(BestRival(cover, ref, options.rivalDistance,
                                            std::max<std::int64_t>(options.sync.maxOffset, kBin))) /
                  inputTime;
    result.speechCovered = static_cast<double>(result.inputTime) /
                           static_cast<double>(std::max<std::int64_t>(TotalTime(ref), 1));
    result.speechCoveredNeeded = options.minSpeechCovered;
    const auto splits =
        static_cast<double>(std::max<std::size_t>(result.timing.pieces.size(), 1) - 1);
    result.shareNeeded =
        result.rivalShare + options.minProminence + splits * options.prominencePerSplit;
    if (result.status == SyncStatus::kTooFewCues) return result;
    if (result.speechCovered < options.minSpeechCovered) {
      result.status = SyncStatus::kTooLittleOfFilm;
    } else {
      result.status =
          result.Share() >= result.shareNeeded ? SyncStatus::kMatched : SyncStatus::kNoMatch;
    }
    return result;
  } catch (const std::bad_alloc&) {
    result = SyncResult();
    result.reference = ReferenceKind::kSpeech;
    result.status = SyncStatus::kOutOfMemory;
    return result;
  }
}

}  // namespace carvelin::timing
