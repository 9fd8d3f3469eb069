/*
 * Wraps each output file of the inner file system so that its writes and commit can fail on
 * demand, while reads pass straight through. The wrappers share the counter and switches of the
 * FaultyFileSystem that made them, so it must outlive them.
 */
#include "FaultyFileSystem.h"

#include <cerrno>
#include <system_error>
#include <utility>

namespace carvelin::testing {

namespace {

class FaultyOutputFile final : public IOutputFile {
 public:
  FaultyOutputFile(FaultyFileSystem& fs, std::unique_ptr<IOutputFile> inner)
      : m_fs(fs), m_inner(std::move(inner)) {}

  bool Write(const void* data, std::size_t size) override {
    ++m_fs.writeCalls;
    if (m_failed) return false;
    // Refused writes are counted too. With failWriteAt 2, a second write of 10 bytes passes on 5;
    // this file then refuses every later write, but other files continue.
    if (m_fs.writeCalls == m_fs.failWriteAt) {
      // Half the bytes reach the file before the failure, as when the disk
      // fills up in the middle of a write.
      m_failed = true;
      [[maybe_unused]] const bool halfWritten = m_inner->Write(data, size / 2);
      return false;
    }
    return m_inner->Write(data, size);
  }

  FileError Commit() override {
    // Checked before failCommit, so a half-written file reports the full disk and never reaches
    // the inner Commit.
    if (m_failed)
      return {FileError::Kind::kCannotWrite, std::make_error_code(std::errc::no_space_on_device)};
    if (m_fs.failCommit)
      return {FileError::Kind::kCannotWrite, std::make_error_code(std::errc::io_error)};
    return m_inner->Commit();
  }

 private:
  FaultyFileSystem& m_fs;
  std::unique_ptr<IOutputFile> m_inner;
  bool m_failed = false;
};

}  // namespace

FileError FaultyFileSystem::ReadAll(std::u16string_view path, FileBytes& out) {
  return m_inner.ReadAll(path, out);
}

FileError FaultyFileSystem::CreateReplacing(std::u16string_view target,
                                            std::unique_ptr<IOutputFile>& out) {
  if (beforeCreate) beforeCreate(target);
  std::unique_ptr<IOutputFile> inner;
  if (const FileError error = m_inner.CreateReplacing(target, inner)) return error;
  out = std::make_unique<FaultyOutputFile>(*this, std::move(inner));
  return {};
}

}  // namespace carvelin::testing
