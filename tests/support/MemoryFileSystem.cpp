/*
 * Keeps files as byte strings in a map and created folders in a set, with one mutex for both. An
 * output gathers its bytes on its own and hands them to the map only in a Commit that succeeds, so
 * a failed or abandoned write leaves the earlier file as it was. The lookups and changes take the
 * lock, then call helpers that take none, since the mutex is not recursive. Folders implied by
 * file names are not stored but found by prefix.
 */
#include "support/MemoryFileSystem.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

#include "platform/PathRules.h"

namespace carvelin::testing {

namespace {

FileError Error(FileError::Kind kind, int error) {
  return {kind, std::error_code(error, std::generic_category())};
}

// Holds a reference to its file system, which must outlive it.
class MemoryOutputFile final : public IOutputFile {
 public:
  MemoryOutputFile(MemoryFileSystem& fs, std::string target)
      : m_fs(fs), m_target(std::move(target)) {}

  bool Write(const void* data, std::size_t size) override {
    // Counted before the check for an earlier failure, so refused calls count too. With
    // failWriteAt 2, the second call fails and the third is refused through m_failed, though its
    // number does not match.
    if (m_fs.CountWrite()) m_failed = true;
    if (m_failed) return false;
    m_bytes.append(static_cast<const char*>(data), size);
    return true;
  }

  FileError Commit() override {
    if (m_failed) return Error(FileError::Kind::kCannotWrite, ENOSPC);
    if (m_fs.failCommit) return Error(FileError::Kind::kCannotWrite, EIO);
    // Put takes the lock itself, so none may be held here. The bytes are moved out, so an output
    // is committed once.
    m_fs.Put(m_target, std::move(m_bytes));
    return {};
  }

 private:
  MemoryFileSystem& m_fs;
  std::string m_target;
  std::string m_bytes;
  bool m_failed = false;
};

}  // namespace

// The caller holds m_mutex, as the search walks m_files.
std::string MemoryFileSystem::KeyOf(std::string_view path) const {
  std::string key(path);
  if (!ignoreCase) return key;
  const auto fold = [](std::string text) {
    for (char& c : text) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
  };
  for (const auto& [name, bytes] : m_files) {
    if (fold(name) == fold(key)) return name;
  }
  return key;
}

bool MemoryFileSystem::CountWrite() {
  const std::lock_guard lock(m_mutex);
  ++writeCalls;
  // Equality makes one call fail, so other outputs can still write after it.
  return failWriteAt != 0 && writeCalls == failWriteAt;
}

void MemoryFileSystem::Put(std::string_view path, std::string bytes) {
  const std::lock_guard lock(m_mutex);
  m_files[KeyOf(path)] = std::move(bytes);
}

std::optional<std::string> MemoryFileSystem::Get(std::string_view path) const {
  const std::lock_guard lock(m_mutex);
  const auto it = m_files.find(KeyOf(path));
  if (it == m_files.end()) return std::nullopt;
  return it->second;
}

FileError MemoryFileSystem::ReadAll(std::u16string_view path, FileBytes& out) {
  out = FileBytes();
  const std::lock_guard lock(m_mutex);
  const auto it = m_files.find(KeyOf(TextToOutputBytes(path)));
  if (it == m_files.end()) return Error(FileError::Kind::kMissing, ENOENT);
  // A file of exactly kMaxFileSize bytes is already too large.
  if (it->second.size() >= kMaxFileSize) return Error(FileError::Kind::kTooLarge, EFBIG);
  try {
    out = FileBytes::Allocate(it->second.size());
  } catch (const std::bad_alloc&) {
    return Error(FileError::Kind::kOutOfMemory, ENOMEM);
  }
  std::memcpy(out.data(), it->second.data(), it->second.size());
  return {};
}

FileError MemoryFileSystem::CreateReplacing(std::u16string_view target,
                                            std::unique_ptr<IOutputFile>& out) {
  out.reset();
  if (failCreate) return Error(FileError::Kind::kCannotWrite, EACCES);
  if (IsReadOnly(TextToOutputBytes(target))) return Error(FileError::Kind::kCannotWrite, EROFS);
  // Nothing enters the map yet: until Commit, readers still see the earlier file or none.
  out = std::make_unique<MemoryOutputFile>(*this, TextToOutputBytes(target));
  return {};
}

bool MemoryFileSystem::NamesIgnoreCase(std::u16string_view) noexcept { return ignoreCase; }

// "a/b//" becomes "a/b"; a lone "/" stays.
std::string MemoryFileSystem::FolderName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

bool MemoryFileSystem::IsReadOnly(std::string_view path) const {
  // With readOnly "ro/", both "ro/x" and "ro" match but "rover" does not. The empty test is needed
  // because every path starts with an empty string.
  return !readOnly.empty() && (path.starts_with(readOnly) || path == FolderName(readOnly));
}

bool MemoryFileSystem::IsFolderLocked(const std::string& folder) const {
  if (folder.empty()) return false;
  if (m_folders.contains(folder)) return true;
  const std::string prefix = folder + "/";
  // The first key not below "a/" is the first one under folder "a", if there is any; "a.srt" sorts
  // before it and is skipped.
  const auto it = m_files.lower_bound(prefix);
  return it != m_files.end() && it->first.starts_with(prefix);
}

bool MemoryFileSystem::IsFolder(std::u16string_view path) noexcept {
  const std::lock_guard lock(m_mutex);
  return IsFolderLocked(FolderName(TextToOutputBytes(path)));
}

FileError MemoryFileSystem::ListFolder(std::u16string_view folderText,
                                       std::vector<FolderEntry>& out) {
  out.clear();
  const std::lock_guard lock(m_mutex);
  const std::string folder = FolderName(TextToOutputBytes(folderText));
  if (!IsFolderLocked(folder)) return Error(FileError::Kind::kMissing, ENOENT);
  if (folder == unlistable) return Error(FileError::Kind::kUnreadable, EACCES);
  const std::string prefix = folder + "/";
  std::set<std::string> seen;
  // Adds the first name below the folder, once. Listing "a", the file "a/b/x.srt" gives folder "b"
  // and "a/y.srt" gives file "y.srt".
  const auto add = [&](const std::string& path, bool isFile) {
    if (!path.starts_with(prefix)) return;
    const std::string rest = path.substr(prefix.size());
    const std::size_t slash = rest.find('/');
    const std::string name = rest.substr(0, slash);
    if (name.empty() || !seen.insert(name).second) return;
    const bool file = isFile && slash == std::string::npos;
    // Names held here are ASCII, the same text on every platform.
    out.push_back({std::u16string(name.begin(), name.end()),
                   file ? FolderEntry::Kind::kFile : FolderEntry::Kind::kFolder});
  };
  for (const auto& [path, bytes] : m_files) add(path, true);
  for (const std::string& path : m_folders) add(path, false);
  return {};
}

FileError MemoryFileSystem::CreateFolders(std::u16string_view folderText) {
  const std::lock_guard lock(m_mutex);
  const std::string folder = FolderName(TextToOutputBytes(folderText));
  if (folder.empty()) return Error(FileError::Kind::kCannotWrite, ENOENT);
  // Tested before readOnly, so asking for a folder that exists succeeds even there.
  if (IsFolderLocked(folder)) return {};
  if (IsReadOnly(folder + "/")) return Error(FileError::Kind::kCannotWrite, EROFS);
  // "a/b/c" adds "a", "a/b" and "a/b/c". The search starts at 1 so that a leading '/' does not add
  // an empty name.
  for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    m_folders.insert(folder.substr(0, end));
    if (end == std::string::npos) break;
  }
  return {};
}

bool MemoryFileSystem::SameFolder(std::u16string_view a, std::u16string_view b) noexcept {
  const std::lock_guard lock(m_mutex);
  const std::string folder = FolderName(TextToOutputBytes(a));
  // Equal names are not enough: the folder must exist.
  return IsFolderLocked(folder) && folder == FolderName(TextToOutputBytes(b));
}

}  // namespace carvelin::testing
