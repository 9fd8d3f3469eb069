#include "FaultyFileSystem.h"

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
    if (m_fs.writeCalls == m_fs.failWriteAt) {
      // Half the bytes reach the file before the failure, as when the disk
      // fills up in the middle of a write.
      m_failed = true;
      [[maybe_unused]] const bool halfWritten = m_inner->Write(data, size / 2);
      return false;
    }
    return m_inner->Write(data, size);
  }

  bool Commit() override {
    if (m_failed || m_fs.failCommit) return false;
    return m_inner->Commit();
  }

 private:
  FaultyFileSystem& m_fs;
  std::unique_ptr<IOutputFile> m_inner;
  bool m_failed = false;
};

}  // namespace

bool FaultyFileSystem::ReadAll(const std::filesystem::path& path, FileBytes& out) {
  return m_inner.ReadAll(path, out);
}

std::unique_ptr<IOutputFile> FaultyFileSystem::CreateReplacing(
    const std::filesystem::path& target) {
  if (beforeCreate) beforeCreate(target);
  std::unique_ptr<IOutputFile> inner = m_inner.CreateReplacing(target);
  if (!inner) return nullptr;
  return std::make_unique<FaultyOutputFile>(*this, std::move(inner));
}

}  // namespace carvelin::testing
