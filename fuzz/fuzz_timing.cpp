// The timing from the user's text and from any cue times: a shift or a
// frame-rate change that is read has the value its form gives and a
// refused one says why; the sync of any two sets of times ends with a
// defined outcome, never shares more time than the input shows, gives
// pieces in order, and moved times never keep a cue that ends at or before
// 0 nor start one before 0.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <string_view>
#include <vector>

#include "FuzzChecks.h"
#include "timing/Retime.h"
#include "timing/Sync.h"
#include "timing/SyncReport.h"
#include "timing/TimingParse.h"

namespace {

namespace timing = carvelin::timing;
using carvelin::fuzz::Require;

// Sync inputs past this many spans find nothing that fewer would not.
constexpr std::size_t kMaxSpans = 64;

void CheckText(std::string_view text) {
  const auto shift = timing::ParseShift(text);
  Require(shift.ok() || !shift.error.empty(), "a refused shift says why");
  if (shift.ok()) {
    Require(shift.value >= -1'000'000'000'000'000 && shift.value <= 1'000'000'000'000'000,
            "a shift read is within 10^15 ms");
  }
  const auto change = timing::ParseFrameRateChange(text);
  if (change.ok()) {
    const timing::Ratio r = change.value.ratio;
    Require(r.num > 0 && r.den > 0 && std::gcd(r.num, r.den) == 1,
            "a frame-rate ratio is above 0 and in lowest terms");
  }
}

// Times from the bytes: each pair of 32-bit values a span, scaled up by as
// many bits as the first byte says, so that far and near times both come.
std::vector<timing::TimeSpan> SpansOf(const std::uint8_t* data, std::size_t size, int bits) {
  std::vector<timing::TimeSpan> spans;
  for (std::size_t at = 0; at + 8 <= size && spans.size() < kMaxSpans; at += 8) {
    std::int32_t start = 0;
    std::int32_t end = 0;
    std::memcpy(&start, data + at, 4);
    std::memcpy(&end, data + at + 4, 4);
    spans.push_back({static_cast<std::int64_t>(start) * (std::int64_t{1} << bits),
                     static_cast<std::int64_t>(end) * (std::int64_t{1} << bits)});
  }
  return spans;
}

void CheckSync(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return;
  const int bits = data[0] % 32;
  const std::size_t half = (size - 1) / 2;
  const auto input = SpansOf(data + 1, half, bits);
  const auto reference = SpansOf(data + 1 + half, size - 1 - half, bits);
  const timing::SyncResult result = timing::SyncToReference(input, reference);
  Require(result.status != timing::SyncStatus::kOutOfMemory, "the sync of a few spans fits");
  Require(result.sharedTime >= 0 && result.sharedTime <= result.inputTime,
          "no more time is shared than the input shows");
  const auto& pieces = result.timing.pieces;
  if (result.status == timing::SyncStatus::kMatched ||
      result.status == timing::SyncStatus::kNoMatch) {
    Require(!pieces.empty() && pieces.front().from == std::numeric_limits<std::int64_t>::min(),
            "a found timing begins with a piece for every cue");
    for (std::size_t p = 1; p < pieces.size(); ++p) {
      Require(pieces[p - 1].from < pieces[p].from, "pieces are in order");
    }
    Require(!timing::SyncReportLine(u"ref.srt", result).empty(), "a found timing is told");
  }
  Require((result.status == timing::SyncStatus::kMatched) == timing::SyncRefusal(result).empty(),
          "a refusal says why, a match does not");
  const timing::Retiming retiming{{static_cast<std::int64_t>(data[0] % 7) + 1, 3}, -123'456};
  for (const auto& span : timing::Retime(input, retiming, &result.timing)) {
    if (span)
      Require(span->start >= 0 && span->end > 0, "kept cues end after 0, start at 0 or later");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > carvelin::fuzz::kMaxInputSize) return 0;
  CheckText(std::string_view(reinterpret_cast<const char*>(data), size));
  CheckSync(data, size);
  return 0;
}
