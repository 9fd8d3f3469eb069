// The machine's file system through POSIX calls: a whole-file read with one
// size check before any byte is read, and a replacing write that shows its
// target only once every byte is out: an unnamed file in the target's folder
// that is linked in under the target's name where the folder's file system
// makes one (Linux), otherwise, and over a target that exists, a temporary
// file in the target's folder that is renamed over the target.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "platform/CaseProbe.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/PathRules.h"
#include "platform/TemporaryFiles.h"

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

// The folders that a run wrote into, each flushed once at its end.
class WrittenFolders {
 public:
  void Add(const std::string& target, std::size_t nameAt) noexcept {
    try {
      const std::lock_guard lock(m_mutex);
      m_folders.insert(nameAt == 0 ? std::string(".") : target.substr(0, nameAt));
    } catch (const std::bad_alloc&) {
      // That folder's entry is left to the system's own timing.
    }
  }

  // A folder's entries reach the disk only when the folder itself is
  // flushed: without it a rename done just before a power cut can be lost.
  void FlushAll() noexcept {
    const std::lock_guard lock(m_mutex);
    for (const std::string& folder : m_folders) {
      const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      if (fd.IsOpen()) ::fsync(fd.Get());
    }
    m_folders.clear();
  }

 private:
  std::mutex m_mutex;
  std::unordered_set<std::string> m_folders;
};

class PosixOutputFile final : public IOutputFile {
 public:
  // An unnamed file when tempPath is empty; otherwise the temporary file
  // of that name.
  PosixOutputFile(FileDescriptor fd, std::string tempPath, std::string targetPath,
                  std::size_t nameAt, WrittenFolders& written)
      : m_fd(std::move(fd)),
        m_tempPath(std::move(tempPath)),
        m_targetPath(std::move(targetPath)),
        m_nameAt(nameAt),
        m_written(written) {}

  ~PosixOutputFile() override {
    if (m_committed) return;
    // An unnamed file vanishes with its last descriptor.
    m_fd.Close();
    if (!m_tempPath.empty()) {
      detail::Temporaries().Finish(m_tempPath, [this] { return ::unlink(m_tempPath.c_str()); });
    }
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
          break;  // flushed, and renamed over the target below
      }
    } else if (TargetExists() && !Flush()) {
      return m_error;
    }
    // A failed close can mean that the bytes never reached the disk (a full
    // disk over NFS reports itself only here).
    if (!m_fd.Close()) {
      m_error = CannotWrite(errno);
      return m_error;  // the destructor removes the temporary file
    }
    const int error = detail::Temporaries().Finish(m_tempPath, [this] {
      return ::rename(m_tempPath.c_str(), m_targetPath.c_str()) == 0 ? 0 : errno;
    });
    if (error != 0) {
      m_error = CannotWrite(error);
      return m_error;
    }
    m_committed = true;
    m_written.Add(m_targetPath, m_nameAt);
    return {};
  }

 private:
  enum class Linked { kAsTarget, kAsTemporary, kFailed };

  bool TargetExists() const {
    struct stat st {};
    return ::lstat(m_targetPath.c_str(), &st) == 0;
  }

  // The bytes on the disk before the rename that puts them in place of an
  // earlier file: otherwise a power cut soon after can leave the target
  // empty on some file systems, and the earlier file gone. A new file is
  // not flushed one by one: losing it loses nothing that was there (its
  // folder is flushed at the end of the run). A file system that cannot
  // flush (EINVAL) is written as it can be.
  bool Flush() {
    if (::fsync(m_fd.Get()) == 0 || errno == EINVAL) return true;
    m_error = CannotWrite(errno);
    return false;
  }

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
      m_written.Add(m_targetPath, m_nameAt);
      return Linked::kAsTarget;
    }
    int error = errno;
    if (error == EEXIST) {
      if (!Flush()) return Linked::kFailed;
      try {
        const std::string stem = detail::TemporaryStem(m_targetPath, m_nameAt);
        for (int attempt = 0; attempt < 100; ++attempt) {
          std::string tempPath = stem + UniqueSuffix();
          const bool linked = detail::Temporaries().Create(tempPath, [&] {
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tempPath.c_str(), AT_SYMLINK_FOLLOW) ==
                0) {
              return true;
            }
            error = errno;
            return false;
          });
          if (linked) {
            m_tempPath = std::move(tempPath);
            return Linked::kAsTemporary;
          }
          if (error != EEXIST) break;
        }
      } catch (const std::bad_alloc&) {
        error = ENOMEM;
      }
    }
    m_error = CannotWrite(error);
    return Linked::kFailed;
  }

  FileDescriptor m_fd;
  std::string m_tempPath;
  std::string m_targetPath;
  std::size_t m_nameAt;
  WrittenFolders& m_written;
  FileError m_error;
  bool m_committed = false;
};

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
      // What a killed run left of this output goes now; its new bytes are
      // about to replace it anyway.
      detail::Temporaries().RemoveLeftovers(target, nameAt);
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
                                                  nameAt, m_written);
          return {};
        }
      }
#endif
      const std::string stem = detail::TemporaryStem(target, nameAt);
      for (int attempt = 0; attempt < 100; ++attempt) {
        std::string tempPath = stem + UniqueSuffix();
        int opened = -1;
        int error = 0;
        detail::Temporaries().Create(tempPath, [&] {
          opened =
              ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
          error = errno;
          return opened >= 0;
        });
        FileDescriptor fd(opened);
        if (fd.IsOpen()) {
          try {
            out = std::make_unique<PosixOutputFile>(std::move(fd), tempPath, std::move(target),
                                                    nameAt, m_written);
            return {};
          } catch (const std::bad_alloc&) {
            detail::Temporaries().Finish(tempPath, [&] { return ::unlink(tempPath.c_str()); });
            return CannotWrite(ENOMEM);
          }
        }
        if (error != EEXIST) return CannotWrite(error);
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
      if (slash == std::string::npos) return m_case.IgnoresCase(".");
      folder.resize(slash == 0 ? 1 : slash);
      return m_case.IgnoresCase(folder);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }

  void FinishRun() noexcept override {
    m_written.FlushAll();
    m_case.Forget();
    detail::Temporaries().Forget();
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

 private:
  detail::CaseAnswers m_case;
  WrittenFolders m_written;
};

}  // namespace

IFileSystem& SystemFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

}  // namespace carvelin
