// The file work of the core, behind one small seam: a whole-file read and a
// write that replaces its target only once every byte is out. Tests and fuzz
// targets substitute an in-memory or failing file system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace carvelin {

// A file's bytes, followed by two zero bytes that are not counted in size().
// Decoders may rely on those two bytes being there.
class FileBytes {
 public:
  FileBytes() = default;

  // Room for size bytes plus the two zero bytes behind them; the data bytes
  // are left unset for the caller to fill. Throws std::bad_alloc on failure.
  static FileBytes Allocate(std::size_t size);

  const std::uint8_t* data() const { return m_bytes.get(); }
  std::uint8_t* data() { return m_bytes.get(); }
  std::size_t size() const { return m_size; }

  // Shortens the data to size bytes (a file that shrank while it was read)
  // and moves the two zero bytes behind it. size must not exceed size().
  void Truncate(std::size_t size);

 private:
  std::unique_ptr<std::uint8_t[]> m_bytes;
  std::size_t m_size = 0;
};

// One file being written. Nothing is visible under the target's name until
// Commit() succeeds; destroying the object before that discards every byte
// written, and an earlier file of the target's name stays as it was.
class IOutputFile {
 public:
  virtual ~IOutputFile() = default;

  // Appends size bytes. Returns false when they could not be written; the
  // file is then unusable and Commit() fails.
  [[nodiscard]] virtual bool Write(const void* data, std::size_t size) = 0;

  // Puts the written bytes in place of the target. Returns false, leaving
  // the target untouched, when that fails or an earlier Write() failed.
  [[nodiscard]] virtual bool Commit() = 0;
};

class IFileSystem {
 public:
  virtual ~IFileSystem() = default;

  // Files of this size or larger are refused without being read.
  static constexpr std::uint64_t kMaxFileSize = std::uint64_t{1} << 31;

  // Reads the whole file at path. Returns false, leaving out empty, when the
  // path names nothing, names something that cannot be read as a file, is
  // kMaxFileSize bytes or larger, or memory runs out. Never throws.
  [[nodiscard]] virtual bool ReadAll(const std::filesystem::path& path, FileBytes& out) = 0;

  // Starts writing a file that will replace target. Returns null when it
  // cannot even be started (the folder is gone or not writable). Never throws.
  [[nodiscard]] virtual std::unique_ptr<IOutputFile> CreateReplacing(
      const std::filesystem::path& target) = 0;
};

// The machine's own file system. New files get the usual permissions, 0666
// less the umask.
IFileSystem& SystemFileSystem();

}  // namespace carvelin
