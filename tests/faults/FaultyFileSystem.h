// A file system that passes every call to another one (the machine's own by
// default) and fails on demand: the N-th write after half its bytes went
// out (a full disk), every commit (an I/O error), or whatever a hook does to
// the disk just before a file is started. Over the real file system it shows what a failure leaves
// on disk, temporary files included.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/FileSystem.h"

namespace carvelin::testing {

class FaultyFileSystem : public IFileSystem {
 public:
  explicit FaultyFileSystem(IFileSystem& inner = SystemFileSystem()) : m_inner(inner) {}

  // The Write call of this number (from 1, counted over every file) hands
  // the first half of its bytes on and then fails; 0 never.
  int failWriteAt = 0;
  // Every Commit fails without reaching the inner file system.
  bool failCommit = false;
  // Runs before each CreateReplacing, with the target.
  std::function<void(std::u16string_view)> beforeCreate;

  // The Write calls so far, counted over every file.
  int writeCalls = 0;

  FileError ReadAll(std::u16string_view path, FileBytes& out) override;
  FileError CreateReplacing(std::u16string_view target, std::unique_ptr<IOutputFile>& out) override;

 private:
  IFileSystem& m_inner;
};

}  // namespace carvelin::testing
