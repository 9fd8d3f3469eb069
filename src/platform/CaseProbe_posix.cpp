#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "platform/CaseProbe.h"

namespace carvelin::detail {

namespace {

enum class Answer { kIgnores, kKeeps, kUnknown };

bool HasAsciiLetter(std::string_view name) {
  for (const char c : name) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  }
  return false;
}

std::string SwapCase(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    } else if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return out;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : m_fd(fd) {}
  ~Descriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return m_fd; }

 private:
  int m_fd;
};

// The name looked up with its case changed. Not found: the folder keeps
// case apart. The same file: it ignores case. A file of another identity
// tells nothing for sure: two files whose names differ in case, or a FUSE
// file system that numbers each name it is asked for anew.
Answer LookUpSwapped(int folder, const std::string& name) {
  struct stat original {};
  if (::fstatat(folder, name.c_str(), &original, AT_SYMLINK_NOFOLLOW) != 0) {
    return Answer::kUnknown;
  }
  struct stat swapped {};
  if (::fstatat(folder, SwapCase(name).c_str(), &swapped, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? Answer::kKeeps : Answer::kUnknown;
  }
  return swapped.st_dev == original.st_dev && swapped.st_ino == original.st_ino ? Answer::kIgnores
                                                                                : Answer::kUnknown;
}

// Asks through the first name of the folder that has a letter to change:
// nothing is written, so a dry run and a read-only folder are asked too.
Answer ByNameInFolder(int folder) {
  const int listed = ::dup(folder);
  if (listed < 0) return Answer::kUnknown;
  DIR* dir = ::fdopendir(listed);
  if (dir == nullptr) {
    ::close(listed);
    return Answer::kUnknown;
  }
  Answer answer = Answer::kUnknown;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || !HasAsciiLetter(name)) continue;
    answer = LookUpSwapped(folder, std::string(name));
    break;
  }
  ::closedir(dir);
  return answer;
}

// Six lower-case letters that differ from call to call; O_EXCL settles a
// collision.
std::string ProbeName() {
  static std::atomic<std::uint64_t> counter{0};
  std::uint64_t x =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (static_cast<std::uint64_t>(::getpid()) << 32) ^
      (counter.fetch_add(1, std::memory_order_relaxed) * 0x9E3779B97F4A7C15u);
  x ^= x >> 29;
  std::string name = ".carvelin-case-";
  for (int i = 0; i < 6; ++i) {
    name += static_cast<char>('a' + x % 26);
    x /= 26;
  }
  return name;
}

// Asks through a file of ours, made for the question and removed at once.
Answer ByFileOfOurs(int folder) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string name = ProbeName();
    const int fd =
        ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return Answer::kUnknown;
    }
    ::close(fd);
    // No other file has this name in another case: whatever the lookup
    // finds is ours, whatever number the file system gives it.
    struct stat swapped {};
    const bool found =
        ::fstatat(folder, SwapCase(name).c_str(), &swapped, AT_SYMLINK_NOFOLLOW) == 0;
    const int error = errno;
    ::unlinkat(folder, name.c_str(), 0);
    if (found) return Answer::kIgnores;
    return error == ENOENT ? Answer::kKeeps : Answer::kUnknown;
  }
  return Answer::kUnknown;
}

}  // namespace

bool FolderIgnoresCase(const std::string& folderPath) noexcept {
  try {
    // A folder not made yet (a run's output folder) is on the disk of the
    // nearest folder above it, and takes its case rule (case-folding ext4
    // folders pass theirs on to new folders).
    std::string path = folderPath.empty() ? std::string(".") : folderPath;
    int fd = -1;
    while ((fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) < 0 &&
           (errno == ENOENT || errno == ENOTDIR)) {
      while (path.size() > 1 && path.back() == '/') path.pop_back();
      const std::size_t slash = path.rfind('/');
      if (path == "." || path == "/") return false;
      path = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    }
    if (fd < 0) return false;
    const Descriptor folder(fd);
    Answer answer = ByNameInFolder(folder.Get());
    if (answer == Answer::kUnknown) answer = ByFileOfOurs(folder.Get());
    return answer == Answer::kIgnores;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool CaseAnswers::IgnoresCase(const std::string& folder) noexcept {
  try {
    {
      const std::lock_guard lock(m_mutex);
      if (const auto it = m_answers.find(folder); it != m_answers.end()) return it->second;
    }
    // Asked outside the lock: two threads may ask one folder at once, and
    // both get the same answer.
    const bool ignores = FolderIgnoresCase(folder);
    const std::lock_guard lock(m_mutex);
    m_answers.emplace(folder, ignores);
    return ignores;
  } catch (const std::bad_alloc&) {
    return FolderIgnoresCase(folder);
  }
}

void CaseAnswers::Forget() noexcept {
  const std::lock_guard lock(m_mutex);
  m_answers.clear();
}

}  // namespace carvelin::detail
