// The one rule for outputs that would share a file: the first output to
// want a name gets it, and each later one gets it with ".N" added, the
// smallest N from 2 that names no output taken before. Names equal but for
// A-Z case are one file where the place they go ignores case (Windows, FAT
// and exFAT disks), so there they clash too. A SAMI file's classes are
// numbered by it within one conversion, a run's outputs across its files.
// Finding a name costs one look into a flat table, so a file with a class
// in every P tag, or a run of many files of one name, stays linear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace carvelin {

class NumberedNames {
 public:
  // Takes wanted, or its numbered form when an earlier name taken here is
  // the same ("KR", "kr" give "KR", "kr.2" where case is ignored, "KR",
  // "kr" elsewhere): ".N" goes in at numberAt (at most wanted.size(); the
  // end of a label, the dot before a path's extension, see NumberPlace).
  // ignoreCase tells whether names differing in A-Z case alone are one
  // file there; it is asked at most once, and only when a name differs from
  // a taken one in case alone. May throw std::bad_alloc.
  std::u16string Take(std::u16string_view wanted, std::size_t numberAt,
                      const std::function<bool()>& ignoreCase);

  // True when a name taken here equals name, A-Z case ignored.
  bool HasNameLike(std::u16string_view name) const;

 private:
  enum class Match { kNone, kCaseOnly, kExact };
  struct Slot {
    std::uint32_t index;  // into m_names, + 1; 0 for a free slot
    std::uint32_t hash;   // of the name with A-Z folded
  };

  // How taken names match name: kExact when one equals it, else kCaseOnly
  // when one equals it but for A-Z case, else kNone. free is set to the
  // free slot where name belongs.
  Match Find(std::u16string_view name, std::uint32_t hash, std::size_t& free) const;
  void Add(std::u16string name, std::uint32_t hash, std::size_t free);
  void Grow();

  std::vector<std::u16string> m_names;
  // Open addressing over the folded names; never more than half full.
  std::vector<Slot> m_slots;
  // For each name wanted again, the N from which its numbered forms may be
  // free: every form below it was taken, and what is taken stays taken.
  // Kept for the name as wanted, and for its A-Z folded form where case
  // was ignored (any spelling's forms then clash alike), so that many
  // clashing names cost one look each.
  std::unordered_map<std::u16string, std::uint64_t> m_firstFree;
  std::unordered_map<std::u16string, std::uint64_t> m_firstFreeFolded;
};

// Where the ".N" of an output path goes: before the extension of its last
// name ("d/x.UTF8.srt" gives "d/x.UTF8.2.srt"), at the end when that name
// has no dot.
[[nodiscard]] std::size_t NumberPlace(std::u16string_view path) noexcept;

}  // namespace carvelin
