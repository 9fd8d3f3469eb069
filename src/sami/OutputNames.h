// The names of one SAMI conversion's outputs, so that no two of them are
// the same file: class names that differ only in case name one file on a
// file system that ignores case (Windows, FAT and exFAT disks), and the
// second output would silently replace the first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace carvelin {

class OutputNames {
 public:
  // ignoreCase: the outputs' folder takes names that differ only in A-Z
  // case for the same file.
  explicit OutputNames(bool ignoreCase) : m_ignoreCase(ignoreCase) {}

  // The name for the next output, whose label (class or language) is
  // label: label itself when no earlier output of this conversion has that
  // name, else label + "." + N with the smallest N from 2 that names none
  // ("KR", "kr" give "KR", "kr.2" when case is ignored). Names are compared
  // exactly, or with A-Z folded when case is ignored. May throw
  // std::bad_alloc.
  std::u16string Take(std::u16string_view label);

 private:
  bool m_ignoreCase;
  // Every name given, as compared.
  std::unordered_set<std::u16string> m_taken;
  // For each label that was taken before, the N to try first next time.
  std::unordered_map<std::u16string, std::uint64_t> m_nextNumber;
};

}  // namespace carvelin
