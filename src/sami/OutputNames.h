// The names of one SAMI conversion's outputs, so that no two of them are
// the same file: class names that differ only in case name one file on a
// file system that ignores case (Windows, FAT and exFAT disks), and the
// second output would silently replace the first. A file may have a class
// in every P tag, so finding a name costs one look into a flat table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace carvelin {

class OutputNames {
 public:
  // namesIgnoreCase tells whether the outputs' place takes names that
  // differ only in A-Z case for one output. It is asked at most once, and
  // only when a name differs from an earlier one in case alone.
  explicit OutputNames(std::function<bool()> namesIgnoreCase)
      : m_namesIgnoreCase(std::move(namesIgnoreCase)) {}

  // The name for the next output, whose label (its class or its language)
  // is label: label itself when no earlier output of this conversion has
  // that name, else label + "." + N with the smallest N from 2 that names
  // none ("KR", "kr" give "KR", "kr.2" where case is ignored, "KR", "kr"
  // elsewhere). May throw std::bad_alloc.
  std::u16string Take(std::u16string_view label);

  // True when the name of an earlier output equals name, A-Z case ignored.
  bool HasNameLike(std::u16string_view name) const;

 private:
  enum class Match { kNone, kCaseOnly, kExact };
  struct Slot {
    std::uint32_t index;  // into m_names, + 1; 0 for a free slot
    std::uint32_t hash;   // of the name with A-Z folded
  };

  // How earlier names match name: kExact when one equals it, else
  // kCaseOnly when one equals it but for A-Z case, else kNone. free is set
  // to the free slot where name belongs.
  Match Find(std::u16string_view name, std::uint32_t hash, std::size_t& free) const;
  // True when name would be the same output as an earlier one.
  bool Clashes(Match match);
  void Add(std::u16string name, std::uint32_t hash, std::size_t free);
  void Grow();

  std::function<bool()> m_namesIgnoreCase;
  int m_ignoresCase = -1;  // not asked yet
  std::vector<std::u16string> m_names;
  // Open addressing over the folded names; never more than half full.
  std::vector<Slot> m_slots;
  // For each label that clashed before (folded), the N to try first.
  std::unordered_map<std::u16string, std::uint64_t> m_nextNumber;
};

}  // namespace carvelin
