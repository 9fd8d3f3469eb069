// Folders as the file system resolves them, each asked of it once: a run
// meets the same few folders for thousands of files, and every answer costs
// the system a walk of the path.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/FileSystem.h"

namespace carvelin {

class CanonicalFolders {
 public:
  explicit CanonicalFolders(IFileSystem& fs) noexcept : m_fs(fs) {}

  // IFileSystem::CanonicalFolder of folder (path text up to and including
  // its last separator, or empty), asked once per spelling. The reference
  // stays valid for the life of this cache. May throw std::bad_alloc.
  [[nodiscard]] const std::u16string& Of(std::u16string_view folder);

  // The path with its folder resolved and its name kept as given: two
  // spellings of one file ("Shows/a.srt", "/media/Shows/a.srt" through a
  // link) give the same text. May throw std::bad_alloc.
  [[nodiscard]] std::u16string PathOf(std::u16string_view path);

 private:
  IFileSystem& m_fs;
  // Folder text -> the folder as the file system resolves it.
  std::unordered_map<std::u16string, std::u16string> m_folders;
};

}  // namespace carvelin
