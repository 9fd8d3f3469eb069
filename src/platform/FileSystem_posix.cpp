// The machine's file system through POSIX calls: a whole-file read with one
// size check before any byte is read, and a replacing write that shows its
// target only once every byte is out: an unnamed file in the target's folder
// that is linked in under the target's name where the folder's file system
// makes one (Linux), otherwise, and over a target that exists, a temporary
// file in the target's folder that is renamed over the target.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/PathRules.h"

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

FileError SystemError(FileError::Kind kind, int error) {
  return {kind, std::error_code(error, std::generic_category())};
}

FileError CannotWrite(int error) { return SystemError(FileError::Kind::kCannotWrite, error); }

// The path through which the file open as fd can be given a name.
std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Whether unnamed files can be made and linked in: the kernel must know
// them and the process must see its descriptors under /proc. Asked once.
bool UnnamedFilesUsable() {
#if defined(O_TMPFILE)
  static const bool usable = ::access("/proc/self/fd", X_OK) == 0;
  return usable;
#else
  return false;
#endif
}

// The start of a temporary name beside target: ".", the target's name and
// ".". The name is cut, so that it stays within the usual 255-byte limit on
// a name even when the target's name is already near it.
std::string TemporaryStem(const std::string& target, std::size_t nameAt) {
  std::string stem = target.substr(0, nameAt);
  stem += '.';
  stem += std::string_view(target).substr(nameAt, 200);
  stem += '.';
  return stem;
}

class PosixOutputFile final : public IOutputFile {
 public:
  // An unnamed file when tempPath is empty; otherwise the temporary file
  // of that name.
  PosixOutputFile(FileDescriptor fd, std::string tempPath, std::string targetPath,
                  std::size_t nameAt)
      : m_fd(std::move(fd)),
        m_tempPath(std::move(tempPath)),
        m_targetPath(std::move(targetPath)),
        m_nameAt(nameAt) {}

  ~PosixOutputFile() override {
    if (m_committed) return;
    // An unnamed file vanishes with its last descriptor.
    m_fd.Close();
    if (!m_tempPath.empty()) ::unlink(m_tempPath.c_str());
  }

  bool Write(const void* data, std::size_t size) override {
    if (m_error || !m_fd.IsOpen()) return false;
    if (!WriteFully(m_fd.Get(), static_cast<const std::uint8_t*>(data), size)) {
      m_error = CannotWrite(errno);
    }
    return !m_error;
  }

  FileError Commit() override {
    if (m_error) return m_error;
    if (m_committed || !m_fd.IsOpen()) return CannotWrite(EBADF);
    if (m_tempPath.empty()) {
      switch (LinkUnnamed()) {
        case Linked::kAsTarget:
          m_committed = true;
          return {};
        case Linked::kFailed:
          return m_error;
        case Linked::kAsTemporary:
          break;  // renamed over the target below
      }
    }
    // A failed close can mean that the bytes never reached the disk (a full
    // disk over NFS reports itself only here).
    if (!m_fd.Close() || ::rename(m_tempPath.c_str(), m_targetPath.c_str()) != 0) {
      m_error = CannotWrite(errno);
      return m_error;  // the destructor removes the temporary file
    }
    m_committed = true;
    return {};
  }

 private:
  enum class Linked { kAsTarget, kAsTemporary, kFailed };

  // Gives the unnamed file the target's name when no file has that name,
  // or else a temporary name beside it (m_tempPath), so that a rename
  // replaces the target whole. kFailed, with m_error set, when neither can
  // be done.
  Linked LinkUnnamed() {
    const std::string self = DescriptorPath(m_fd.Get());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, m_targetPath.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      // Unnamed files exist only where close reports nothing that the
      // writes did not (not over NFS); should it fail all the same, the name
      // goes again, and the target is missing as it was.
      if (!m_fd.Close()) {
        m_error = CannotWrite(errno);
        ::unlink(m_targetPath.c_str());
        return Linked::kFailed;
      }
      return Linked::kAsTarget;
    }
    if (errno == EEXIST) {
      const std::string stem = TemporaryStem(m_targetPath, m_nameAt);
      for (int attempt = 0; attempt < 100; ++attempt) {
        std::string tempPath = stem + UniqueSuffix();
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tempPath.c_str(), AT_SYMLINK_FOLLOW) == 0) {
          m_tempPath = std::move(tempPath);
          return Linked::kAsTemporary;
        }
        if (errno != EEXIST) break;
      }
    }
    m_error = CannotWrite(errno);
    return Linked::kFailed;
  }

  FileDescriptor m_fd;
  std::string m_tempPath;
  std::string m_targetPath;
  std::size_t m_nameAt;
  FileError m_error;
  bool m_committed = false;
};

// Whether the file system of folder folds the case of names. On Linux:
// FAT and exFAT disks, SMB shares (whose servers mostly ignore case; at
// worst an output gets a number it did not need), and folders marked for
// case folding on ext4 and f2fs. Where the system can say it (macOS), it
// is asked.
bool FolderIgnoresCase(const std::string& folder) {
#if defined(__linux__)
  struct statfs info {};
  if (::statfs(folder.c_str(), &info) == 0) {
    switch (static_cast<std::uint32_t>(info.f_type)) {
      case MSDOS_SUPER_MAGIC:
      case EXFAT_SUPER_MAGIC:
      case CIFS_SUPER_MAGIC:
      case SMB2_SUPER_MAGIC:
        return true;
      default:
        break;
    }
  }
  const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
  int flags = 0;
  return fd.IsOpen() && ::ioctl(fd.Get(), FS_IOC_GETFLAGS, &flags) == 0 &&
         (flags & FS_CASEFOLD_FL) != 0;
#elif defined(_PC_CASE_SENSITIVE)
  return ::pathconf(folder.c_str(), _PC_CASE_SENSITIVE) == 0;
#else
  static_cast<void>(folder);
  return false;
#endif
}

class PosixFileSystem final : public detail::DiskFolders {
 public:
  FileError ReadAll(std::u16string_view path, FileBytes& out) override {
    out = FileBytes();
    try {
      const std::string native = PathFromText(path);
      // O_NONBLOCK: a FIFO or device under a subtitle's name must not hang the
      // open; it is refused below. Regular files ignore the flag.
      FileDescriptor fd(::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
      if (!fd.IsOpen()) {
        const int error = errno;
        const bool missing = error == ENOENT || error == ENOTDIR;
        return SystemError(missing ? FileError::Kind::kMissing : FileError::Kind::kUnreadable,
                           error);
      }
      struct stat st {};
      if (::fstat(fd.Get(), &st) != 0) return SystemError(FileError::Kind::kUnreadable, errno);
      if (S_ISDIR(st.st_mode)) return SystemError(FileError::Kind::kNotRegularFile, EISDIR);
      if (!S_ISREG(st.st_mode)) return {FileError::Kind::kNotRegularFile, {}};
      if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) >= kMaxFileSize) {
        return SystemError(FileError::Kind::kTooLarge, EFBIG);
      }
      FileBytes bytes = FileBytes::Allocate(static_cast<std::size_t>(st.st_size));
      std::size_t got = 0;
      if (!ReadFully(fd.Get(), bytes.data(), bytes.size(), got)) {
        return SystemError(FileError::Kind::kUnreadable, errno);
      }
      bytes.Truncate(got);
      out = std::move(bytes);
      return {};
    } catch (const std::bad_alloc&) {
      return SystemError(FileError::Kind::kOutOfMemory, ENOMEM);
    }
  }

  FileError CreateReplacing(std::u16string_view targetText,
                            std::unique_ptr<IOutputFile>& out) override {
    out.reset();
    try {
      std::string target = PathFromText(targetText);
      const std::size_t slash = target.rfind('/');
      const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
      const std::string_view name = std::string_view(target).substr(nameAt);
      // The empty path is what PathFromText gives for text that names no
      // file; a path ending in "/", "." or ".." names a folder.
      if (target.empty()) return CannotWrite(ENOENT);
      if (name.empty() || name == "." || name == "..") return CannotWrite(EISDIR);
        // 0666: the umask takes off what the user does not want, as for any
        // new file.
#if defined(O_TMPFILE)
      if (UnnamedFilesUsable()) {
        const std::string folder = nameAt == 0 ? std::string(".") : target.substr(0, nameAt);
        FileDescriptor fd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        // Where the folder's file system makes no unnamed files (or the
        // folder cannot be written), a named file is tried, and fails with
        // the system's own reason.
        if (fd.IsOpen()) {
          out = std::make_unique<PosixOutputFile>(std::move(fd), std::string(), std::move(target),
                                                  nameAt);
          return {};
        }
      }
#endif
      const std::string stem = TemporaryStem(target, nameAt);
      for (int attempt = 0; attempt < 100; ++attempt) {
        std::string tempPath = stem + UniqueSuffix();
        FileDescriptor fd(
            ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
        if (fd.IsOpen()) {
          try {
            out = std::make_unique<PosixOutputFile>(std::move(fd), tempPath, std::move(target),
                                                    nameAt);
            return {};
          } catch (const std::bad_alloc&) {
            ::unlink(tempPath.c_str());
            return CannotWrite(ENOMEM);
          }
        }
        if (errno != EEXIST) return CannotWrite(errno);
      }
      return CannotWrite(EEXIST);
    } catch (const std::bad_alloc&) {
      return CannotWrite(ENOMEM);
    }
  }

  bool NamesIgnoreCase(std::u16string_view path) noexcept override {
    try {
      std::string folder = PathFromText(path);
      const std::size_t slash = folder.rfind('/');
      if (slash == std::string::npos) return FolderIgnoresCase(".");
      folder.resize(slash == 0 ? 1 : slash);
      return FolderIgnoresCase(folder);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }

  std::u16string CanonicalFolder(std::u16string_view folder) override {
    const std::string native = folder.empty() ? std::string(".") : PathFromText(folder);
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(native.c_str(), nullptr),
                                                         &std::free);
    if (!resolved) {
      if (errno == ENOMEM) throw std::bad_alloc();
      return std::u16string(folder);
    }
    std::u16string text = PathToText(resolved.get());
    if (!text.ends_with(u'/')) text += u'/';
    return text;
  }
};

}  // namespace

IFileSystem& SystemFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

}  // namespace carvelin
