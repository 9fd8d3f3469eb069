// Folders through the Win32 calls: listing with FindFirstFileW and
// FindNextFileW (a symbolic link or junction to a folder is never followed,
// a link to a file is taken as one), making a chain of folders, and telling
// one folder by its volume and file index.
#include <windows.h>

#include <new>
#include <string>
#include <system_error>

#include "platform/Folders.h"
#include "platform/PathRules.h"
#include "platform/SystemError_win32.h"
#include "platform/SystemPath_win32.h"

namespace carvelin::detail {

namespace {

FileError Error(FileError::Kind kind, DWORD error) { return {kind, SystemErrorCode(error)}; }

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

class FindHandle {
 public:
  explicit FindHandle(HANDLE h) : m_h(h) {}
  ~FindHandle() {
    if (m_h != INVALID_HANDLE_VALUE) FindClose(m_h);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  HANDLE Get() const { return m_h; }

 private:
  HANDLE m_h;
};

FolderEntry::Kind KindOf(const WIN32_FIND_DATAW& data) {
  const DWORD attributes = data.dwFileAttributes;
  const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    // Links and junctions to folders are passed over, so that no walk goes
    // round; a link to a file is listed as its target.
    if (folder) return FolderEntry::Kind::kOther;
    return data.dwReserved0 == IO_REPARSE_TAG_SYMLINK ? FolderEntry::Kind::kLinkToFile
                                                      : FolderEntry::Kind::kFile;
  }
  return folder ? FolderEntry::Kind::kFolder : FolderEntry::Kind::kFile;
}

// The identity of the folder at path: its volume and file index.
bool FolderId(std::u16string_view text, BY_HANDLE_FILE_INFORMATION& info) {
  const std::wstring path = SystemPath(text);
  if (path.empty()) return false;
  // FILE_FLAG_BACKUP_SEMANTICS opens folders; no access is asked for.
  const HANDLE h =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool ok = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  return ok && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

bool IsFolderOnDisk(std::u16string_view text) noexcept {
  try {
    const std::wstring path = SystemPath(text);
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

FileError ListFolderOnDisk(std::u16string_view folder, std::vector<FolderEntry>& out) noexcept {
  out.clear();
  try {
    std::wstring pattern = SystemPath(folder);
    if (pattern.empty() && !folder.empty())
      return Error(FileError::Kind::kMissing, ERROR_PATH_NOT_FOUND);
    if (!pattern.empty() && !IsSeparator(pattern.back())) pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW data{};
    const FindHandle find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data,
                                           FindExSearchNameMatch, nullptr,
                                           FIND_FIRST_EX_LARGE_FETCH));
    if (find.Get() == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      // No entry at all: not even "." (the root of an empty drive).
      if (error == ERROR_FILE_NOT_FOUND) return {};
      if (error == ERROR_PATH_NOT_FOUND) return Error(FileError::Kind::kMissing, error);
      if (error == ERROR_DIRECTORY) return Error(FileError::Kind::kNotRegularFile, error);
      return Error(FileError::Kind::kUnreadable, error);
    }
    do {
      const std::wstring_view name(data.cFileName);
      if (name == L"." || name == L"..") continue;
      out.push_back({PathToText(name), KindOf(data)});
    } while (FindNextFileW(find.Get(), &data));
    const DWORD error = GetLastError();
    if (error != ERROR_NO_MORE_FILES) {
      out.clear();
      return Error(FileError::Kind::kUnreadable, error);
    }
    return {};
  } catch (const std::bad_alloc&) {
    out.clear();
    return {FileError::Kind::kOutOfMemory, std::make_error_code(std::errc::not_enough_memory)};
  }
}

FileError CreateFoldersOnDisk(std::u16string_view folder) noexcept {
  try {
    const std::wstring path = SystemPath(folder);
    if (path.empty()) return Error(FileError::Kind::kCannotWrite, ERROR_PATH_NOT_FOUND);
    // Every folder on the way, from the first; a drive ("C:"), a share's
    // root or a folder that is there already refuses to be made, and only
    // the last answer counts.
    DWORD last = ERROR_SUCCESS;
    for (std::size_t end = 1; end <= path.size(); ++end) {
      if (end < path.size() && !IsSeparator(path[end])) continue;
      if (IsSeparator(path[end - 1])) continue;
      const std::wstring part = path.substr(0, end);
      last = CreateDirectoryW(part.c_str(), nullptr) ? ERROR_SUCCESS : GetLastError();
    }
    if (IsFolderOnDisk(folder)) return {};
    return Error(FileError::Kind::kCannotWrite,
                 last == ERROR_SUCCESS || last == ERROR_ALREADY_EXISTS ? ERROR_DIRECTORY : last);
  } catch (const std::bad_alloc&) {
    return {FileError::Kind::kCannotWrite, std::make_error_code(std::errc::not_enough_memory)};
  }
}

bool SameFolderOnDisk(std::u16string_view a, std::u16string_view b) noexcept {
  try {
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return FolderId(a, first) && FolderId(b, second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace carvelin::detail
