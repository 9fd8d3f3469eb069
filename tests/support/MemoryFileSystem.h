// A file system held in memory, for tests and fuzz targets: files are byte
// strings under their path's text. It can be told to fail the N-th write,
// the commit, or the start of a file, to show what a failed write leaves.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/FileSystem.h"

namespace carvelin::testing {

class MemoryFileSystem : public IFileSystem {
 public:
  // Puts a file in place, replacing any of that name.
  void Put(const std::filesystem::path& path, std::string bytes);
  // The bytes of a file, or nothing when there is none of that name.
  std::optional<std::string> Get(const std::filesystem::path& path) const;
  const std::map<std::string, std::string>& Files() const { return m_files; }

  // Failure injection. failWriteAt: the Write call of this number (from 1,
  // counted over every file) fails; 0 never. failCommit: every Commit fails.
  // failCreate: every CreateReplacing fails.
  int failWriteAt = 0;
  bool failCommit = false;
  bool failCreate = false;
  int writeCalls = 0;

  bool ReadAll(const std::filesystem::path& path, FileBytes& out) override;
  std::unique_ptr<IOutputFile> CreateReplacing(const std::filesystem::path& target) override;

 private:
  std::map<std::string, std::string> m_files;
};

}  // namespace carvelin::testing
