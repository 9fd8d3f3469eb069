#include "support/MemoryFileSystem.h"

#include <cstring>
#include <new>

namespace carvelin::testing {

namespace {

class MemoryOutputFile final : public IOutputFile {
 public:
  MemoryOutputFile(MemoryFileSystem& fs, std::string target)
      : m_fs(fs), m_target(std::move(target)) {}

  bool Write(const void* data, std::size_t size) override {
    ++m_fs.writeCalls;
    if (m_fs.failWriteAt != 0 && m_fs.writeCalls == m_fs.failWriteAt) m_failed = true;
    if (m_failed) return false;
    m_bytes.append(static_cast<const char*>(data), size);
    return true;
  }

  bool Commit() override {
    if (m_failed || m_fs.failCommit) return false;
    m_fs.Put(m_target, std::move(m_bytes));
    return true;
  }

 private:
  MemoryFileSystem& m_fs;
  std::string m_target;
  std::string m_bytes;
  bool m_failed = false;
};

}  // namespace

void MemoryFileSystem::Put(const std::filesystem::path& path, std::string bytes) {
  m_files[path.string()] = std::move(bytes);
}

std::optional<std::string> MemoryFileSystem::Get(const std::filesystem::path& path) const {
  const auto it = m_files.find(path.string());
  if (it == m_files.end()) return std::nullopt;
  return it->second;
}

bool MemoryFileSystem::ReadAll(const std::filesystem::path& path, FileBytes& out) {
  out = FileBytes();
  const auto it = m_files.find(path.string());
  if (it == m_files.end() || it->second.size() >= kMaxFileSize) return false;
  try {
    out = FileBytes::Allocate(it->second.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::memcpy(out.data(), it->second.data(), it->second.size());
  return true;
}

std::unique_ptr<IOutputFile> MemoryFileSystem::CreateReplacing(
    const std::filesystem::path& target) {
  if (failCreate) return nullptr;
  return std::make_unique<MemoryOutputFile>(*this, target.string());
}

}  // namespace carvelin::testing
