// The names of one SAMI conversion's outputs, so that no two of them are
// the same file: class names that differ only in case name one file on a
// file system that ignores case (Windows, FAT and exFAT disks), and the
// second output would silently replace the first.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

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

 private:
  // True when name is the name of an earlier output.
  bool IsTaken(const std::u16string& name, const std::u16string& folded);
  bool IgnoresCase();

  std::function<bool()> m_namesIgnoreCase;
  int m_ignoresCase = -1;  // not asked yet
  // Every name given, as given and with A-Z folded.
  std::unordered_set<std::u16string> m_names;
  std::unordered_set<std::u16string> m_folded;
  // For each label that clashed before (folded), the N to try first.
  std::unordered_map<std::u16string, std::uint64_t> m_nextNumber;
};

}  // namespace carvelin
