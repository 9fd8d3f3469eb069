/*
 * Serves the core's reads and writes from memory, through the script hooks. ReadAll asks for the
 * size, allocates that much and has the script fill it. CreateReplacing gives out a buffer that
 * grows with each Write and reaches the script only at Commit.
 */
#include "web/PageFileSystem.h"

#include <emscripten.h>

#include <cstdint>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "web/PageHooks.h"

namespace carvelin {

namespace {

FileError OutOfMemory(FileError::Kind kind) {
  return {kind, std::make_error_code(std::errc::not_enough_memory)};
}

class PageOutputFile final : public IOutputFile {
 public:
  explicit PageOutputFile(std::u16string path) : m_path(std::move(path)) {}

  bool Write(const void* data, std::size_t size) override {
    if (m_failed) return false;
    try {
      const auto* bytes = static_cast<const std::uint8_t*>(data);
      m_bytes.insert(m_bytes.end(), bytes, bytes + size);
      return true;
    } catch (const std::bad_alloc&) {
      // The failed append leaves a gap in the output, so the flag makes every later Write and the
      // Commit fail too. Dropping the bytes gives their memory back at once.
      m_failed = true;
      m_bytes = {};
      return false;
    }
  }

  FileError Commit() override {
    if (m_failed) return OutOfMemory(FileError::Kind::kCannotWrite);
    if (!hooks::HandOutput(m_path, m_bytes)) return OutOfMemory(FileError::Kind::kCannotWrite);
    m_bytes = {};
    return {};
  }

 private:
  std::u16string m_path;
  std::vector<std::uint8_t> m_bytes;
  bool m_failed = false;
};

}  // namespace

FileError PageFileSystem::ReadAll(std::u16string_view path, FileBytes& out) {
  out = FileBytes();
  const double size = hooks::InputSize(path);
  if (size < 0)
    return {FileError::Kind::kMissing, std::make_error_code(std::errc::no_such_file_or_directory)};
  // Checked while size is still a double, before it is narrowed to size_t for the allocation.
  if (size >= static_cast<double>(kMaxFileSize)) return {FileError::Kind::kTooLarge, {}};
  try {
    out = FileBytes::Allocate(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return OutOfMemory(FileError::Kind::kOutOfMemory);
  }
  if (!hooks::ReadInput(path, out.data(), out.size())) {
    // Pieces copied before the failure may already be in the buffer, so the caller gets an empty
    // one instead.
    out = FileBytes();
    return {FileError::Kind::kUnreadable, std::make_error_code(std::errc::io_error)};
  }
  return {};
}

FileError PageFileSystem::CreateReplacing(std::u16string_view target,
                                          std::unique_ptr<IOutputFile>& out) {
  try {
    out = std::make_unique<PageOutputFile>(std::u16string(target));
    return {};
  } catch (const std::bad_alloc&) {
    out = nullptr;
    return OutOfMemory(FileError::Kind::kCannotWrite);
  }
}

bool PageFileSystem::NamesIgnoreCase(std::u16string_view) noexcept { return true; }

}  // namespace carvelin
