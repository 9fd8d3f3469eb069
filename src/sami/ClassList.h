// The language classes of one conversion, in the order of their first P
// tags, each with its caption track. A file may name a class in every P
// tag: finding a class then costs one hash lookup, and neither the classes
// nor the tracks move once added.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "sami/CaptionTrack.h"
#include "sami/NodeArena.h"

namespace carvelin {

class ClassList {
 public:
  // The index of the class called name (exact, case kept), which is added
  // at the end when it is new. May throw std::bad_alloc.
  std::size_t IndexOf(std::u16string_view name);

  std::size_t size() const { return m_classes.size(); }
  const std::u16string& Name(std::size_t index) const { return *m_classes[index].name; }
  CaptionTrack& Track(std::size_t index) { return m_classes[index].track; }

 private:
  // Looks names up without making a string of them. FNV-1a over the units:
  // class names are short, and a P tag costs one hash. Not noexcept, so
  // that the standard library keeps each name's hash beside it and neither
  // a lookup nor a rehash hashes a stored name again.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view name) const {
      std::uint64_t hash = 14695981039346656037u;
      for (const char16_t u : name) {
        hash ^= u;
        hash *= 1099511628211u;
      }
      return static_cast<std::size_t>(hash);
    }
  };
  struct Class {
    // The key of the class in m_indices, which stays where it is.
    const std::u16string* name;
    CaptionTrack track;
  };

  // The texts of every track.
  CaptionTextStore m_texts;
  std::deque<Class> m_classes;
  // The index's nodes come from one growing arena, freed at once with it:
  // a file of many classes makes one node per class.
  NodeArena m_arena;
  using Index =
      std::unordered_map<std::u16string, std::size_t, NameHash, std::equal_to<>,
                         NodeArenaAllocator<std::pair<const std::u16string, std::size_t>>>;
  Index m_indices{0, NameHash(), std::equal_to<>(), Index::allocator_type(m_arena)};
};

}  // namespace carvelin
