// The captions of one language class, kept with their texts in one store so
// that filing a caption costs no allocation of its own. Entries are ordered
// by start time, then by text.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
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
// unit, a text that is a prefix of another first.
std::strong_ordering CompareEntries(CaptionEntry a, CaptionEntry b) noexcept;

class CaptionTrack {
 public:
  std::size_t size() const noexcept { return m_slots.size(); }
  bool empty() const noexcept { return m_slots.empty(); }

  // The entry at index (< size()). Its text stays valid until the track is
  // next changed.
  CaptionEntry operator[](std::size_t index) const noexcept {
    const Slot& slot = m_slots[index];
    return {slot.start, std::u16string_view(m_texts).substr(slot.offset, slot.length)};
  }

  // Puts a copy of entry before the entry at index (index <= size()).
  // entry.text must not point into this track. May throw std::bad_alloc.
  void Insert(std::size_t index, CaptionEntry entry);

  // Files captions in the order a file gives them, which is how a
  // conversion fills its tracks: an entry equal to the greatest entry
  // collected before it is dropped, every other one is kept. Once Order()
  // has run, the track is the one that InsertEntry, called with the same
  // entries in the same order, would have built. May throw std::bad_alloc.
  void Collect(CaptionEntry entry);
  // Sorts the collected entries, keeping equal ones in the order collected.
  void Order();

 private:
  struct Slot {
    std::uint32_t start;
    std::size_t offset;
    std::size_t length;
  };

  std::u16string m_texts;
  std::vector<Slot> m_slots;
  // The index of the greatest entry collected so far, while size() > 0.
  std::size_t m_greatest = 0;
};

}  // namespace carvelin
