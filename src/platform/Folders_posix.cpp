// Folders through POSIX calls: listing with each entry's kind (a link is
// told by its final target, and only a link to a file counts as a file),
// making a chain of folders, and telling one folder by its device and
// inode.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <new>
#include <string>
#include <system_error>

#include "platform/Folders.h"
#include "platform/PathRules.h"

namespace carvelin::detail {

namespace {

FileError SystemError(FileError::Kind kind, int error) {
  return {kind, std::error_code(error, std::generic_category())};
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

FolderEntry::Kind KindOf(int dirFd, const char* name, unsigned char type) {
  struct stat st {};
  // Most file systems tell the kind in the entry itself; a link is always
  // looked through.
  if (type == DT_REG) return FolderEntry::Kind::kFile;
  if (type == DT_DIR) return FolderEntry::Kind::kFolder;
  if (type == DT_UNKNOWN) {
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return FolderEntry::Kind::kOther;
    if (S_ISREG(st.st_mode)) return FolderEntry::Kind::kFile;
    if (S_ISDIR(st.st_mode)) return FolderEntry::Kind::kFolder;
    if (!S_ISLNK(st.st_mode)) return FolderEntry::Kind::kOther;
  } else if (type != DT_LNK) {
    return FolderEntry::Kind::kOther;
  }
  // A link to a folder is never followed, so a link back up cannot make
  // the walk go round.
  if (::fstatat(dirFd, name, &st, 0) == 0 && S_ISREG(st.st_mode)) {
    return FolderEntry::Kind::kLinkToFile;
  }
  return FolderEntry::Kind::kOther;
}

bool StatFolder(std::u16string_view path, struct stat& st) {
  const std::string native = PathFromText(path);
  return !native.empty() && ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool IsFolderOnDisk(std::u16string_view path) noexcept {
  try {
    struct stat st {};
    return StatFolder(path, st);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

FileError ListFolderOnDisk(std::u16string_view folder, std::vector<FolderEntry>& out) noexcept {
  out.clear();
  try {
    std::string native = PathFromText(folder);
    if (native.empty() && !folder.empty()) return SystemError(FileError::Kind::kMissing, ENOENT);
    if (native.empty()) native = ".";
    const int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      const int error = errno;
      if (error == ENOENT) return SystemError(FileError::Kind::kMissing, error);
      if (error == ENOTDIR) return SystemError(FileError::Kind::kNotRegularFile, error);
      return SystemError(FileError::Kind::kUnreadable, error);
    }
    // closedir closes fd too.
    const std::unique_ptr<DIR, DirCloser> dir(::fdopendir(fd));
    if (!dir) {
      const int error = errno;
      ::close(fd);
      return SystemError(FileError::Kind::kUnreadable, error);
    }
    while (true) {
      errno = 0;
      const dirent* entry = ::readdir(dir.get());
      if (entry == nullptr) {
        if (errno == 0) break;
        const int error = errno;
        out.clear();
        return SystemError(FileError::Kind::kUnreadable, error);
      }
      const std::string_view name(entry->d_name);
      if (name == "." || name == "..") continue;
      out.push_back({PathToText(name), KindOf(fd, entry->d_name, entry->d_type)});
    }
    return {};
  } catch (const std::bad_alloc&) {
    out.clear();
    return SystemError(FileError::Kind::kOutOfMemory, ENOMEM);
  }
}

FileError CreateFoldersOnDisk(std::u16string_view folder) noexcept {
  try {
    const std::string native = PathFromText(folder);
    if (native.empty()) return SystemError(FileError::Kind::kCannotWrite, ENOENT);
    // Each folder on the way, from the first; one that is there already is
    // passed, one made meanwhile by another run as well.
    for (std::size_t end = native.find('/', 1);; end = native.find('/', end + 1)) {
      const std::string part = native.substr(0, end);
      if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
        return SystemError(FileError::Kind::kCannotWrite, errno);
      }
      if (end == std::string::npos) break;
    }
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0) return SystemError(FileError::Kind::kCannotWrite, errno);
    if (!S_ISDIR(st.st_mode)) return SystemError(FileError::Kind::kCannotWrite, ENOTDIR);
    return {};
  } catch (const std::bad_alloc&) {
    return SystemError(FileError::Kind::kCannotWrite, ENOMEM);
  }
}

bool SameFolderOnDisk(std::u16string_view a, std::u16string_view b) noexcept {
  try {
    struct stat sa {};
    struct stat sb {};
    return StatFolder(a, sa) && StatFolder(b, sb) && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace carvelin::detail
