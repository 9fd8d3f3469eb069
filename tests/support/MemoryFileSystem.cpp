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

class MemoryOutputFile final : public IOutputFile {
 public:
  MemoryOutputFile(MemoryFileSystem& fs, std::string target)
      : m_fs(fs), m_target(std::move(target)) {}

  bool Write(const void* data, std::size_t size) override {
    if (m_fs.CountWrite()) m_failed = true;
    if (m_failed) return false;
    m_bytes.append(static_cast<const char*>(data), size);
    return true;
  }

  FileError Commit() override {
    if (m_failed) return Error(FileError::Kind::kCannotWrite, ENOSPC);
    if (m_fs.failCommit) return Error(FileError::Kind::kCannotWrite, EIO);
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
  out = std::make_unique<MemoryOutputFile>(*this, TextToOutputBytes(target));
  return {};
}

bool MemoryFileSystem::NamesIgnoreCase(std::u16string_view) noexcept { return ignoreCase; }

}  // namespace carvelin::testing
