/*
 * Looks folders up in a map filled on first use, and rejoins names unresolved.
 */
#include "batch/CanonicalFolders.h"

#include <cstddef>

#include "platform/PathRules.h"

namespace carvelin {

const std::u16string& CanonicalFolders::Of(std::u16string_view folder) {
  auto known = m_folders.find(std::u16string(folder));
  if (known == m_folders.end()) {
    known = m_folders.emplace(std::u16string(folder), m_fs.CanonicalFolder(folder)).first;
  }
  // A rehash moves no elements, so references given earlier survive later insertions.
  return known->second;
}

std::u16string CanonicalFolders::PathOf(std::u16string_view path) {
  const std::size_t separator = LastPathSeparator(path);
  // "Shows/a.srt" splits at 6; without a separator the folder is empty.
  const std::size_t nameAt = separator == std::u16string_view::npos ? 0 : separator + 1;
  return Of(path.substr(0, nameAt)) + std::u16string(path.substr(nameAt));
}

}  // namespace carvelin
