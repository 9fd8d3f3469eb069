// The captions of one language class, their texts kept in blocks that
// never move, so that filing a caption costs no allocation of its own and
// no copy of the texts before it. Entries are ordered by start time, then
// by text.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace carvelin {

// One caption: where it starts, in milliseconds, and its SubRip text, whose
// lines are separated by single CRs. An entry with empty text is a clearing
// point: it is never written out, but its start ends the caption before it.
struct CaptionEntry {
  std::uint32_t start = 0;
  std::u16string_view text;
};

// The order of a track: start time as a number, then text code unit by code
// unit, a text that is a prefix of another first. Inline: the sort of a
// track calls it for every comparison.
inline std::strong_ordering CompareEntries(CaptionEntry a, CaptionEntry b) noexcept {
  if (a.start != b.start) return a.start <=> b.start;
  return a.text <=> b.text;
}

// Copies of caption texts, in blocks that grow with the texts kept.
class CaptionTextStore {
 public:
  // A copy of text, valid as long as the store. May throw std::bad_alloc.
  std::u16string_view Keep(std::u16string_view text);

 private:
  std::vector<std::unique_ptr<char16_t[]>> m_blocks;
  char16_t* m_free = nullptr;
  std::size_t m_room = 0;
  std::size_t m_nextBlock = 0;
};

class CaptionTrack {
 public:
  // A track that keeps its texts in a store of its own.
  CaptionTrack() = default;
  // A track that keeps its texts in store, which must outlive it; the
  // tracks of one conversion share one.
  explicit CaptionTrack(CaptionTextStore& store) : m_shared(&store) {}

  std::size_t size() const noexcept { return m_slots.size(); }
  bool empty() const noexcept { return m_slots.empty(); }

  // The entry at index (< size()). Its text lies in the track's store and
  // stays valid as long as that store.
  CaptionEntry operator[](std::size_t index) const noexcept {
    const Slot& slot = m_slots[index];
    return {slot.start, std::u16string_view(slot.text, slot.length)};
  }

  // Puts a copy of entry before the entry at index (index <= size()).
  // May throw std::bad_alloc.
  void Insert(std::size_t index, CaptionEntry entry);

  // Files captions in the order a file gives them, which is how a
  // conversion fills its tracks: an entry equal to the greatest entry of
  // the track is dropped, every other one is kept. Once Order() has run,
  // each kept entry stands after every entry that orders before it or
  // equal to it: where inserting the entries one by one in order would
  // have put it. May throw std::bad_alloc.
  void Collect(CaptionEntry entry);
  // Sorts the collected entries, keeping equal ones in the order collected.
  void Order();

 private:
  struct Slot {
    std::uint32_t start;
    std::uint32_t length;
    const char16_t* text;
  };

  Slot Keep(CaptionEntry entry);

  CaptionTextStore* m_shared = nullptr;
  // Made on the first text kept by a track without a shared store.
  std::unique_ptr<CaptionTextStore> m_own;
  std::vector<Slot> m_slots;
  // The index of the greatest entry collected so far, while size() > 0.
  std::size_t m_greatest = 0;
};

}  // namespace carvelin
