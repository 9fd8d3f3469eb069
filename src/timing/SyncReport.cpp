/*
 * Words the outcome of a sync as UTF-16 text: SyncReportLine gives the line for a timing that was
 * applied, SyncRefusal the reason for one that was not. SyncReportLine never looks at the status,
 * so the caller has to choose between the two by it. The helpers append to the caller's string in
 * place, so the order of the calls is the order of the words.
 */
#include "timing/SyncReport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace carvelin::timing {
namespace {

// Widens each char by a cast, which is right for ASCII only; the arrow in the report line is
// therefore appended as a char16_t.
void AppendAscii(std::u16string& out, std::string_view text) {
  for (const char c : text) out.push_back(static_cast<char16_t>(c));
}

void AppendNumber(std::u16string& out, std::uint64_t value, int minDigits) {
  // Enough for the largest 64-bit value, which has 20 digits.
  char digits[20];
  int count = 0;
  // Runs once even for 0, which gives "0". Digits come out lowest first and are read back in
  // reverse.
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  // Pads but never cuts: 50 with minDigits 3 gives "050", 1234 stays whole.
  for (int i = count; i < minDigits; ++i) out.push_back(u'0');
  while (count > 0) out.push_back(static_cast<char16_t>(digits[--count]));
}

// Negates as unsigned, since -v would overflow for the smallest 64-bit value.
std::uint64_t Magnitude(std::int64_t v) {
  return v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

// "+2.345 s", "-0.050 s".
void AppendOffset(std::u16string& out, std::int64_t ms) {
  // The sign is written apart from the digits because the whole seconds can be 0: -50 ms gives
  // "-", "0", ".", "050".
  out.push_back(ms < 0 ? u'-' : u'+');
  AppendNumber(out, Magnitude(ms) / 1000, 1);
  out.push_back(u'.');
  AppendNumber(out, Magnitude(ms) % 1000, 3);
  AppendAscii(out, " s");
}

// "00:41:12,100", as a SubRip timing line writes a time.
void AppendClock(std::u16string& out, std::int64_t ms) {
  if (ms < 0) out.push_back(u'-');
  const std::uint64_t t = Magnitude(ms);
  // Hours are not wrapped, so 100 hours take three digits.
  AppendNumber(out, t / 3'600'000, 2);
  out.push_back(u':');
  AppendNumber(out, t / 60'000 % 60, 2);
  out.push_back(u':');
  AppendNumber(out, t / 1000 % 60, 2);
  out.push_back(u',');
  AppendNumber(out, t % 1000, 3);
}

// The share of the input's cue time over the reference, rounded down.
void AppendShare(std::u16string& out, const SyncResult& result) {
  // At least 1, so that an input without cue time does not divide by zero.
  const std::int64_t total = std::max<std::int64_t>(result.inputTime, 1);
  const std::int64_t shared = std::clamp<std::int64_t>(result.sharedTime, 0, total);
  // 128 bits, since a share of a time near the 64-bit limit is a share too.
  __extension__ typedef __int128 Wide;
  // The division truncates, so 199 of 200 ms shows as 99%, and 100% means all of it.
  AppendNumber(out, static_cast<std::uint64_t>(static_cast<Wide>(shared) * 100 / total), 1);
  out.push_back(u'%');
}

// A fraction as a percentage, rounded down (a figure reached) or up (a
// figure needed, so that one reached below it is shown below it).
void AppendPercent(std::u16string& out, double fraction, bool up) {
  const double percent = std::clamp(fraction, 0.0, 1.0) * 100;
  AppendNumber(out, static_cast<std::uint64_t>(up ? std::ceil(percent) : std::floor(percent)), 1);
  out.push_back(u'%');
}

}  // namespace

std::u16string SyncReportLine(std::u16string_view referenceName, const SyncResult& result) {
  std::u16string line = u"synced to ";
  line += referenceName;
  AppendAscii(line, ": ");
  const auto& pieces = result.timing.pieces;
  AppendOffset(line, pieces.empty() ? 0 : pieces.front().offset);
  const SyncRatio& ratio = kSyncRatios[result.ratioIndex];
  if (!ratio.from.empty()) {
    AppendAscii(line, ", ");
    AppendAscii(line, ratio.from);
    line += u'\u2192';
    AppendAscii(line, ratio.to);
    AppendAscii(line, " fps");
  }
  if (pieces.size() > 1) {
    AppendAscii(line, pieces.size() == 2 ? ", a split at " : ", splits at ");
    // Starts at 1: the first piece's offset is already written, and its from is the smallest
    // 64-bit value, not a time to show.
    for (std::size_t p = 1; p < pieces.size(); ++p) {
      // Three splits read "A, B and C".
      if (p > 1) AppendAscii(line, p + 1 == pieces.size() ? " and " : ", ");
      // from is a time before the offset, so the sum is where the split falls in the synced cues:
      // 2,470,000 + 2,100 shows as 00:41:12,100.
      AppendClock(line, pieces[p].from + pieces[p].offset);
      AppendAscii(line, " (");
      AppendOffset(line, pieces[p].offset);
      line.push_back(u')');
    }
  }
  AppendAscii(line, ", ");
  AppendShare(line, result);
  AppendAscii(line, result.reference == ReferenceKind::kSpeech
                        ? " of its cue time over speech"
                        : " of its cue time over the reference");
  return line;
}

std::u16string SyncRefusal(const SyncResult& result) {
  std::u16string text;
  // Has no default, so a compiler can warn when a new status lacks a text. A match leaves the text
  // empty.
  switch (result.status) {
    case SyncStatus::kMatched:
      break;
    case SyncStatus::kNoMatch:
      if (result.reference == ReferenceKind::kSpeech) {
        // A share of cue time over speech means little alone: what it has
        // over other offsets is what was asked.
        AppendAscii(text, "does not match the film's speech: at best ");
        AppendShare(text, result);
        AppendAscii(text, " of its cue time over speech, ");
        AppendPercent(text, result.shareNeeded, true);
        AppendAscii(text, " needed (");
        AppendPercent(text, result.rivalShare, false);
        AppendAscii(text, " with the cues moved by more than 2 s)");
        break;
      }
      AppendAscii(text, "does not match the reference: at best ");
      AppendShare(text, result);
      // shareNeeded can exceed 1, as SyncToReference adds the cost of splits to it; it is then
      // shown as 100.
      AppendAscii(text, " of its cue time over it, ");
      // Rounded up, so that the share shown is below it.
      AppendNumber(
          text, static_cast<std::uint64_t>(std::ceil(std::min(result.shareNeeded, 1.0) * 100)), 1);
      AppendAscii(text, "% needed");
      break;
    case SyncStatus::kTooFewCues:
      AppendAscii(text, "too few cues to sync: ");
      // Overlapping cues count as one here, so this can be less than the number of cues in the
      // input.
      AppendNumber(text, result.cues, 1);
      AppendAscii(text, ", at least ");
      AppendNumber(text, kFewestCues, 1);
      AppendAscii(text, " needed");
      break;
    case SyncStatus::kTooLittleOfFilm:
      AppendAscii(text, "its cues cover too little of the film's speech to sync: ");
      AppendPercent(text, result.speechCovered, false);
      AppendAscii(text, " of its time, at least ");
      AppendPercent(text, result.speechCoveredNeeded, true);
      AppendAscii(text, " needed");
      break;
    case SyncStatus::kNoInputTime:
      AppendAscii(text, "no cue to sync");
      break;
    case SyncStatus::kNoReferenceTime:
      AppendAscii(text, result.reference == ReferenceKind::kSpeech
                            ? "no speech found in the film's sound track"
                            : "the reference holds no cue");
      break;
    case SyncStatus::kOutOfMemory:
      AppendAscii(text, "out of memory");
      break;
  }
  return text;
}

}  // namespace carvelin::timing
