// Caption tracks: choosing the track of a class, keeping a track in order,
// and composing a track's SubRip text.
#include <algorithm>

#include "sami/CaptionTrack.h"
#include "sami/SamiConverter.h"
#include "textfile/WideString.h"

namespace carvelin {

namespace {

constexpr char16_t kCr = u'\r';
constexpr std::uint64_t kLastCaptionLength = 10000;
constexpr std::u16string_view kArrow = u" --> ";

// Writes a time as hours:minutes:seconds,milliseconds; the hours are not
// reduced modulo 24 and take as many digits as they need (two at least).
// out needs room for 20 units beyond the digits of the hours.
char16_t* WriteTime(char16_t* out, std::uint64_t ms) {
  out = WriteDecimal(out, ms / 3600000, 2);
  *out++ = u':';
  out = WriteDecimal(out, ms / 60000 % 60, 2);
  *out++ = u':';
  out = WriteDecimal(out, ms / 1000 % 60, 2);
  *out++ = u',';
  return WriteDecimal(out, ms % 1000, 3);
}

}  // namespace

std::strong_ordering CompareEntries(CaptionEntry a, CaptionEntry b) noexcept {
  if (a.start != b.start) return a.start <=> b.start;
  return a.text <=> b.text;
}

void CaptionTrack::Insert(std::size_t index, CaptionEntry entry) {
  const Slot slot{entry.start, m_texts.size(), entry.text.size()};
  m_slots.insert(m_slots.begin() + static_cast<std::ptrdiff_t>(index), slot);
  m_texts.append(entry.text);
}

void CaptionTrack::Collect(CaptionEntry entry) {
  // Filed one by one in order, an entry equal to the greatest one so far
  // would find nothing greater to go before and be dropped; any other entry
  // would go after every entry that does not order after it, which is
  // where a stable sort puts it.
  if (!m_slots.empty()) {
    const std::strong_ordering order = CompareEntries(entry, (*this)[m_greatest]);
    if (order == 0) return;
    if (order > 0) m_greatest = m_slots.size();
  }
  m_slots.push_back({entry.start, m_texts.size(), entry.text.size()});
  m_texts.append(entry.text);
}

void CaptionTrack::Order() {
  const auto less = [this](const Slot& a, const Slot& b) {
    const std::u16string_view texts(m_texts);
    return CompareEntries({a.start, texts.substr(a.offset, a.length)},
                          {b.start, texts.substr(b.offset, b.length)}) < 0;
  };
  // Files mostly come in order; a sorted track is left as it is.
  if (!std::is_sorted(m_slots.begin(), m_slots.end(), less)) {
    std::stable_sort(m_slots.begin(), m_slots.end(), less);
  }
  if (!m_slots.empty()) m_greatest = m_slots.size() - 1;
}

std::int32_t CSamiConverter::FindTrackIndex(const std::vector<std::u16string>& classList,
                                            std::u16string_view name) noexcept {
  for (std::size_t i = 0; i < classList.size(); ++i) {
    if (classList[i] == name) return static_cast<std::int32_t>(i);
  }
  return 0;
}

void CSamiConverter::InsertEntry(CaptionTrack& track, CaptionEntry entry) {
  const std::size_t size = track.size();
  if (size == 0 || CompareEntries(track[size - 1], entry) < 0) {
    track.Insert(size, entry);
    return;
  }
  // Before the first entry that orders after it; when there is none, the
  // entry equals the last one and is dropped.
  std::size_t low = 0;
  std::size_t high = size;
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (CompareEntries(track[mid], entry) > 0) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  if (low < size) track.Insert(low, entry);
}

void CSamiConverter::ComposeSrt(const CaptionTrack& track, ITextSink& sink) {
  static constexpr char16_t kBlockEnd[] = {kCr, kCr};
  // The number (at most 20 digits) and the timing line (two times of at
  // most 4 + 10 units, the arrow) with their CRs, and the 20 units that
  // WriteDecimal may need beyond the last digits.
  char16_t head[128];
  std::uint64_t number = 0;
  for (std::size_t i = 0; i < track.size(); ++i) {
    const CaptionEntry entry = track[i];
    // A clearing point only ends the caption before it.
    if (entry.text.empty()) continue;
    const std::uint64_t start = entry.start;
    const std::uint64_t end = i + 1 < track.size() ? track[i + 1].start : start + kLastCaptionLength;
    char16_t* p = WriteDecimal(head, ++number);
    *p++ = kCr;
    p = WriteTime(p, start);
    p = std::copy(kArrow.begin(), kArrow.end(), p);
    p = WriteTime(p, end);
    *p++ = kCr;
    sink.Append(head, static_cast<std::size_t>(p - head));
    sink.Append(entry.text);
    sink.Append(kBlockEnd, 2);
  }
}

}  // namespace carvelin
