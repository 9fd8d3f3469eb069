// Caption tracks: keeping a track in order, and composing a track's SubRip
// text.
#include "sami/CaptionTrack.h"

#include <algorithm>
#include <memory>

#include "sami/SamiConverter.h"
#include "textfile/SubRipCueWriter.h"

namespace carvelin {

namespace {

constexpr char16_t kCr = u'\r';
constexpr std::uint64_t kLastCaptionLength = 10000;

}  // namespace

std::u16string_view CaptionTextStore::Keep(std::u16string_view text) {
  // Blocks double from a small first one, so that a track of one short
  // caption costs little, up to a size past which the waste of a block
  // left part empty no longer matters.
  constexpr std::size_t kFirstBlock = 256;
  constexpr std::size_t kLargestBlock = std::size_t{1} << 18;
  if (text.empty()) return {};
  if (text.size() > m_room) {
    if (text.size() > kLargestBlock / 2) {
      // A caption this long gets a block of its own, and the block in use
      // stays in use.
      m_blocks.push_back(std::make_unique_for_overwrite<char16_t[]>(text.size()));
      std::copy(text.begin(), text.end(), m_blocks.back().get());
      return {m_blocks.back().get(), text.size()};
    }
    m_nextBlock = std::clamp(m_nextBlock * 2, kFirstBlock, kLargestBlock);
    const std::size_t size = std::max(m_nextBlock, text.size());
    m_blocks.push_back(std::make_unique_for_overwrite<char16_t[]>(size));
    m_free = m_blocks.back().get();
    m_room = size;
  }
  const std::u16string_view kept(m_free, text.size());
  m_free = std::copy(text.begin(), text.end(), m_free);
  m_room -= text.size();
  return kept;
}

CaptionTrack::Slot CaptionTrack::Keep(CaptionEntry entry) {
  if (m_shared == nullptr && m_own == nullptr) m_own = std::make_unique<CaptionTextStore>();
  const std::u16string_view text = (m_shared != nullptr ? *m_shared : *m_own).Keep(entry.text);
  return {entry.start, static_cast<std::uint32_t>(text.size()), text.data()};
}

void CaptionTrack::Insert(std::size_t index, CaptionEntry entry) {
  const Slot slot = Keep(entry);
  m_slots.insert(m_slots.begin() + static_cast<std::ptrdiff_t>(index), slot);
  // The greatest entry stays known, for entries collected after this one.
  if (m_slots.size() == 1) {
    m_greatest = 0;
    return;
  }
  if (index <= m_greatest) ++m_greatest;
  if (CompareEntries(entry, (*this)[m_greatest]) > 0) m_greatest = index;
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
  m_slots.push_back(Keep(entry));
}

void CaptionTrack::Order() {
  const auto less = [](const Slot& a, const Slot& b) {
    return CompareEntries({a.start, {a.text, a.length}}, {b.start, {b.text, b.length}}) < 0;
  };
  // Files mostly come in order; a sorted track is left as it is.
  if (!std::is_sorted(m_slots.begin(), m_slots.end(), less)) {
    std::stable_sort(m_slots.begin(), m_slots.end(), less);
  }
  if (!m_slots.empty()) m_greatest = m_slots.size() - 1;
}

void CSamiConverter::ComposeSrt(const CaptionTrack& track, ITextSink& sink) {
  static constexpr char16_t kBlockEnd[] = {kCr, kCr};
  SubRipCueWriter cueWriter(sink);
  for (std::size_t i = 0; i < track.size(); ++i) {
    const CaptionEntry entry = track[i];
    // A clearing point only ends the caption before it.
    if (entry.text.empty()) continue;
    const std::uint64_t start = entry.start;
    const std::uint64_t end =
        i + 1 < track.size() ? track[i + 1].start : start + kLastCaptionLength;
    cueWriter.WriteHead(start, end);
    sink.Append(entry.text);
    sink.Append(kBlockEnd, 2);
  }
}

namespace {

// Calls each with the start, end and text of every cue of the track: each
// entry with text, ending where the next entry starts.
template <typename Each>
void EachTrackCue(const CaptionTrack& track, Each&& each) {
  for (std::size_t i = 0; i < track.size(); ++i) {
    const CaptionEntry entry = track[i];
    if (entry.text.empty()) continue;
    const std::uint64_t start = entry.start;
    each(start, i + 1 < track.size() ? track[i + 1].start : start + kLastCaptionLength, entry.text);
  }
}

}  // namespace

CueList CSamiConverter::TrackCues(const CaptionTrack& track) {
  CueList cues;
  EachTrackCue(track, [&cues](std::uint64_t start, std::uint64_t end, std::u16string_view text) {
    Cue& cue = cues.emplace_back();
    cue.start = start;
    cue.end = end;
    cue.text.assign(text);
  });
  return cues;
}

std::vector<TrackCue> CSamiConverter::TrackToMerge(const CaptionTrack& track) {
  std::vector<TrackCue> cues;
  EachTrackCue(track, [&cues](std::uint64_t start, std::uint64_t end, std::u16string_view text) {
    cues.push_back({start, end, text});
  });
  return cues;
}

void CSamiConverter::ForEachTrackCue(const CaptionTrack& track,
                                     const std::function<void(Cue&)>& each) {
  // Its other fields cleared each time, since a step may have set them.
  Cue cue;
  EachTrackCue(track, [&](std::uint64_t start, std::uint64_t end, std::u16string_view text) {
    cue.start = start;
    cue.end = end;
    cue.text.assign(text);
    cue.timingTail.clear();
    cue.spelledTimes.clear();
    each(cue);
  });
}

}  // namespace carvelin
