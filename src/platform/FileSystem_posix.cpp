// The machine's file system through POSIX calls: a whole-file read with one
// size check before any byte is read, and a replacing write through a
// temporary file in the target's folder that is renamed over the target.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <new>
#include <string>
#include <utility>

#include "platform/FileSystem.h"

namespace carvelin {

namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor& operator=(FileDescriptor&&) = delete;

  int Get() const { return m_fd; }
  bool IsOpen() const { return m_fd >= 0; }
  // Closes the descriptor; false when close reports an error, which for a
  // written file can mean that its bytes never reached the disk.
  bool Close() {
    if (m_fd < 0) return true;
    const int fd = m_fd;
    m_fd = -1;
    // A close interrupted by a signal has still released the descriptor on
    // Linux; retrying could close another thread's file.
    return ::close(fd) == 0 || errno == EINTR;
  }

 private:
  int m_fd;
};

bool ReadFully(int fd, std::uint8_t* data, std::size_t size, std::size_t& got) {
  got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, data + got, size - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;  // the file shrank since its size was taken
    got += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteFully(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Six letters or digits that differ from call to call and from process to
// process; O_EXCL settles any collision. The process id is asked for once:
// it costs a system call, and a forked child that keeps its parent's value
// still differs by the clock, and O_EXCL catches the rest.
std::string UniqueSuffix() {
  static std::atomic<std::uint64_t> counter{0};
  static const std::uint64_t process = static_cast<std::uint64_t>(::getpid()) << 32;
  static constexpr char kDigits[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::uint64_t x =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      process ^ (counter.fetch_add(1, std::memory_order_relaxed) * 0x9E3779B97F4A7C15u);
  // A 64-bit mix so that consecutive counters give unrelated names.
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9u;
  x ^= x >> 27;
  std::string out(6, 'a');
  for (char& c : out) {
    c = kDigits[x % (sizeof kDigits - 1)];
    x /= sizeof kDigits - 1;
  }
  return out;
}

class PosixOutputFile final : public IOutputFile {
 public:
  PosixOutputFile(FileDescriptor fd, std::string tempPath, std::string targetPath)
      : m_fd(std::move(fd)), m_tempPath(std::move(tempPath)), m_targetPath(std::move(targetPath)) {}

  ~PosixOutputFile() override {
    if (m_committed) return;
    m_fd.Close();
    ::unlink(m_tempPath.c_str());
  }

  bool Write(const void* data, std::size_t size) override {
    if (m_failed || !m_fd.IsOpen()) return false;
    if (!WriteFully(m_fd.Get(), static_cast<const std::uint8_t*>(data), size)) m_failed = true;
    return !m_failed;
  }

  bool Commit() override {
    if (m_failed || !m_fd.IsOpen()) return false;
    if (!m_fd.Close() || ::rename(m_tempPath.c_str(), m_targetPath.c_str()) != 0) {
      m_failed = true;
      return false;  // the destructor removes the temporary file
    }
    m_committed = true;
    return true;
  }

 private:
  FileDescriptor m_fd;
  std::string m_tempPath;
  std::string m_targetPath;
  bool m_failed = false;
  bool m_committed = false;
};

class PosixFileSystem final : public IFileSystem {
 public:
  bool ReadAll(const std::filesystem::path& path, FileBytes& out) override {
    out = FileBytes();
    // O_NONBLOCK: a FIFO or device under a subtitle's name must not hang the
    // open; it is refused below. Regular files ignore the flag.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.IsOpen()) return false;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        static_cast<std::uint64_t>(st.st_size) >= kMaxFileSize) {
      return false;
    }
    try {
      FileBytes bytes = FileBytes::Allocate(static_cast<std::size_t>(st.st_size));
      std::size_t got = 0;
      if (!ReadFully(fd.Get(), bytes.data(), bytes.size(), got)) return false;
      bytes.Truncate(got);
      out = std::move(bytes);
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  }

  std::unique_ptr<IOutputFile> CreateReplacing(const std::filesystem::path& target) override {
    try {
      const std::string name = target.filename().native();
      if (name.empty() || name == "." || name == "..") return nullptr;
      std::filesystem::path folder = target.parent_path();
      // The temporary file's name stays within the usual 255-byte limit on
      // a name even when the target's name is already near it.
      const std::string stem = '.' + name.substr(0, 200) + '.';
      for (int attempt = 0; attempt < 100; ++attempt) {
        std::string tempPath = (folder / stem).native();
        tempPath += UniqueSuffix();
        // 0666: the umask takes off what the user does not want, as for any
        // new file.
        FileDescriptor fd(
            ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
        if (fd.IsOpen()) {
          try {
            return std::make_unique<PosixOutputFile>(std::move(fd), tempPath, target.native());
          } catch (const std::bad_alloc&) {
            ::unlink(tempPath.c_str());
            return nullptr;
          }
        }
        if (errno != EEXIST) return nullptr;
      }
      return nullptr;
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
};

}  // namespace

IFileSystem& SystemFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

}  // namespace carvelin
