// Whether a folder's names ignore case, asked of the folder itself rather
// than guessed from its file system's type: FAT through FUSE, exFAT,
// ntfs-3g with ignore_case, case-folding ext4 folders and network shares
// all fold case, and no list of types covers them.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

namespace carvelin::detail {

// True when the folder (a system path) takes names that differ only in A-Z
// case for one file. A name of the folder is looked up with its case
// changed; where that cannot tell (an empty folder, a lookup that finds a
// file of another identity), a file of ours is made there, looked up so,
// and removed. A folder that does not exist yet is answered by the nearest
// one above it that does. False when nothing can tell. Never throws.
bool FolderIgnoresCase(const std::string& folder) noexcept;

// The answers of one run, each folder asked once. Thread-safe.
class CaseAnswers {
 public:
  bool IgnoresCase(const std::string& folder) noexcept;
  // Forgets every answer: a folder may be another disk by the next run.
  void Forget() noexcept;

 private:
  std::mutex m_mutex;
  std::unordered_map<std::string, bool> m_answers;
};

}  // namespace carvelin::detail
