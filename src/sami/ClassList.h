// The language classes of one conversion, in the order of their first P
// tags, each with its caption track. A file may name a class in every P
// tag: finding a class then costs one look into a flat table, and neither
// the classes nor the tracks move once added.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "sami/CaptionTrack.h"

namespace carvelin {

class ClassList {
 public:
  // The index of the class called name (exact, case kept), which is added
  // at the end when it is new. May throw std::bad_alloc.
  std::size_t IndexOf(std::u16string_view name);

  std::size_t size() const { return m_classes.size(); }
  const std::u16string& Name(std::size_t index) const { return m_classes[index].name; }
  CaptionTrack& Track(std::size_t index) { return m_classes[index].track; }

 private:
  struct Class {
    std::u16string name;
    std::uint64_t hash;
    CaptionTrack track;
  };

  void Grow();
  // The slot at which a class of that hash belongs.
  std::size_t Probe(std::uint64_t hash, std::u16string_view name) const;

  // The texts of every track.
  CaptionTextStore m_texts;
  std::deque<Class> m_classes;
  // Open addressing: each slot holds a class's index + 1, or 0 when free.
  // Never more than half full.
  std::vector<std::uint32_t> m_slots;
};

}  // namespace carvelin
