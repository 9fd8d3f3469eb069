// A file system held in memory, for tests and fuzz targets: files are byte
// strings under the bytes of their names (TextToOutputBytes: the native
// bytes on POSIX, UTF-8 on Windows). It can be told to fail the N-th write
// (a full disk), the commit (an I/O error), or the start of a file
// (permission denied), to show what a failed write leaves and says. Its
// files may be read and written from several threads at once (a run of
// several jobs); the failure switches are set before.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

namespace carvelin::testing {

class MemoryFileSystem : public IFileSystem {
 public:
  // Puts a file in place, replacing any of that name.
  void Put(std::string_view path, std::string bytes);
  // The bytes of a file, or nothing when there is none of that name.
  std::optional<std::string> Get(std::string_view path) const;
  const std::map<std::string, std::string>& Files() const { return m_files; }

  // Failure injection. failWriteAt: the Write call of this number (from 1,
  // counted over every file) fails; 0 never. failCommit: every Commit fails.
  // failCreate: every CreateReplacing fails.
  int failWriteAt = 0;
  bool failCommit = false;
  bool failCreate = false;
  int writeCalls = 0;
  // Names that differ only in A-Z case name one file, as on Windows or a
  // FAT disk: a file written under such a name replaces the earlier file's
  // bytes and keeps its name. NamesIgnoreCase says so.
  bool ignoreCase = false;

  // Counts one Write call; true when it is the one failWriteAt names.
  bool CountWrite();

  // Folders are the leading parts of the files' names ("a/b/x.srt" makes
  // "a" and "a/b"), and those made by CreateFolders. Files and folders
  // under readOnly (a folder's name ending in '/') are never created or
  // replaced, as on a disc or a share mounted read-only: EROFS.
  std::string readOnly;
  // A folder (its name without a trailing '/') that cannot be listed:
  // EACCES, as for a folder the user may not read.
  std::string unlistable;
  const std::set<std::string>& Folders() const { return m_folders; }

  FileError ReadAll(std::u16string_view path, FileBytes& out) override;
  FileError CreateReplacing(std::u16string_view target, std::unique_ptr<IOutputFile>& out) override;
  bool NamesIgnoreCase(std::u16string_view path) noexcept override;
  bool IsFolder(std::u16string_view path) noexcept override;
  FileError ListFolder(std::u16string_view folder, std::vector<FolderEntry>& out) override;
  FileError CreateFolders(std::u16string_view folder) override;
  bool SameFolder(std::u16string_view a, std::u16string_view b) noexcept override;

 private:
  // The name under which path is kept: path itself, or with ignoreCase the
  // name of a file already kept that equals it but for A-Z case.
  std::string KeyOf(std::string_view path) const;

  // The name of the folder path, without a trailing '/'.
  static std::string FolderName(std::string_view path);
  bool IsReadOnly(std::string_view path) const;
  bool IsFolderLocked(const std::string& folder) const;

  mutable std::mutex m_mutex;
  std::map<std::string, std::string> m_files;
  std::set<std::string> m_folders;
};

}  // namespace carvelin::testing
