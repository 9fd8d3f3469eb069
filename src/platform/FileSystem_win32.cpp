// The machine's file system through the Win32 calls: a whole-file read of
// disk files only, shared with every other reader and writer, and a
// replacing write through a temporary file in the target's folder that is
// moved over the target. Every byte goes through as it is: no text mode.
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/FileSystem.h"
#include "platform/FinalPath_win32.h"
#include "platform/Folders.h"
#include "platform/PathRules.h"
#include "platform/SystemError_win32.h"
#include "platform/SystemPath_win32.h"

namespace carvelin {

namespace {

using detail::IsHeldByAnother;
using detail::IsReservedDeviceName;
using detail::SystemErrorCode;
using detail::SystemPath;

// How long a final rename waits in all for a file that another program
// (a virus scanner, the search indexer, a cloud drive, a thumbnailer) holds
// for a moment just after it was written.
constexpr DWORD kRenameWaitMs = 500;
constexpr DWORD kRenameStepMs = 25;

// The name of path: what follows its last separator.
std::wstring_view NameOf(std::wstring_view path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

// Whether another program holds path open without sharing its deletion:
// a rename over it is then refused as access denied, as it is for a file
// that may not be replaced, but opening it for deletion is refused for
// sharing.
bool IsHeldOpen(const std::wstring& path) {
  const HANDLE h =
      CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return false;
  }
  return IsHeldByAnother(GetLastError());
}

// MoveFileExW over the target, tried again while another program holds
// the temporary file or the target. On failure, GetLastError() says why,
// a held file as a sharing violation.
bool MoveOver(const std::wstring& from, const std::wstring& to) {
  for (DWORD waited = 0;; waited += kRenameStepMs) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    DWORD error = GetLastError();
    if (error == ERROR_ACCESS_DENIED && IsHeldOpen(to)) error = ERROR_SHARING_VIOLATION;
    if (!IsHeldByAnother(error) || waited >= kRenameWaitMs) {
      SetLastError(error);
      return false;
    }
    Sleep(kRenameStepMs);
  }
}

class Handle {
 public:
  explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : m_h(h) {}
  ~Handle() { Close(); }
  Handle(Handle&& other) noexcept : m_h(std::exchange(other.m_h, INVALID_HANDLE_VALUE)) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle& operator=(Handle&&) = delete;

  HANDLE Get() const { return m_h; }
  bool IsOpen() const { return m_h != INVALID_HANDLE_VALUE; }
  // False when closing reports an error, which for a written file can mean
  // that its bytes never reached the disk.
  bool Close() {
    if (!IsOpen()) return true;
    return CloseHandle(std::exchange(m_h, INVALID_HANDLE_VALUE)) != 0;
  }

 private:
  HANDLE m_h;
};

FileError Error(FileError::Kind kind, DWORD error) { return {kind, SystemErrorCode(error)}; }

FileError CannotWrite(DWORD error) { return Error(FileError::Kind::kCannotWrite, error); }

FileError Portable(FileError::Kind kind, std::errc code) {
  return {kind, std::make_error_code(code)};
}

bool IsFolderPath(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Reads up to size bytes; got says how many came (fewer when the file
// shrank since its size was taken).
bool ReadFully(HANDLE h, std::uint8_t* data, std::size_t size, std::size_t& got) {
  got = 0;
  while (got < size) {
    const std::size_t left = size - got;
    const DWORD ask = left > (DWORD{1} << 30) ? (DWORD{1} << 30) : static_cast<DWORD>(left);
    DWORD n = 0;
    if (!ReadFile(h, data + got, ask, &n, nullptr)) return false;
    if (n == 0) break;
    got += n;
  }
  return true;
}

bool WriteFully(HANDLE h, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const DWORD ask = size > (DWORD{1} << 30) ? (DWORD{1} << 30) : static_cast<DWORD>(size);
    DWORD n = 0;
    if (!WriteFile(h, data, ask, &n, nullptr) || n == 0) return false;
    data += n;
    size -= n;
  }
  return true;
}

// Six letters or digits that differ from call to call and from process to
// process; CREATE_NEW settles any collision.
std::wstring UniqueSuffix() {
  static std::atomic<std::uint64_t> counter{0};
  static const std::uint64_t process = static_cast<std::uint64_t>(GetCurrentProcessId()) << 32;
  static constexpr wchar_t kDigits[] =
      L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  std::uint64_t x = static_cast<std::uint64_t>(now.QuadPart) ^ process ^
                    (counter.fetch_add(1, std::memory_order_relaxed) * 0x9E3779B97F4A7C15u);
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9u;
  x ^= x >> 27;
  std::wstring out(6, L'a');
  for (wchar_t& c : out) {
    c = kDigits[x % (sizeof kDigits / sizeof kDigits[0] - 1)];
    x /= sizeof kDigits / sizeof kDigits[0] - 1;
  }
  return out;
}

class Win32OutputFile final : public IOutputFile {
 public:
  Win32OutputFile(Handle h, std::wstring tempPath, std::wstring targetPath)
      : m_h(std::move(h)), m_tempPath(std::move(tempPath)), m_targetPath(std::move(targetPath)) {}

  ~Win32OutputFile() override {
    if (m_committed) return;
    m_h.Close();
    DeleteFileW(m_tempPath.c_str());
  }

  bool Write(const void* data, std::size_t size) override {
    if (m_error || !m_h.IsOpen()) return false;
    if (!WriteFully(m_h.Get(), static_cast<const std::uint8_t*>(data), size)) {
      m_error = CannotWrite(GetLastError());
    }
    return !m_error;
  }

  FileError Commit() override {
    if (m_error) return m_error;
    if (m_committed || !m_h.IsOpen()) return CannotWrite(ERROR_INVALID_HANDLE);
    // A read-only target is the user's word that it must not change; it is
    // refused here as MoveFileExW refuses it, also where the system (wine)
    // would replace it.
    const DWORD attributes = GetFileAttributesW(m_targetPath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      m_error = Portable(FileError::Kind::kCannotWrite, std::errc::permission_denied);
      return m_error;
    }
    // The bytes reach the disk before the name does, so that a crash or a
    // power cut never leaves the target empty in place of its old text.
    if (!FlushFileBuffers(m_h.Get())) {
      m_error = CannotWrite(GetLastError());
      return m_error;
    }
    // MoveFileExW replaces the target in one step; a target held open
    // without delete sharing is refused and stays as it was.
    if (!m_h.Close() || !MoveOver(m_tempPath, m_targetPath)) {
      const DWORD error = GetLastError();
      // A folder under the target's name is told apart from a file that may
      // not be replaced.
      m_error = error == ERROR_ACCESS_DENIED && IsFolderPath(m_targetPath.c_str())
                    ? Portable(FileError::Kind::kCannotWrite, std::errc::is_a_directory)
                    : CannotWrite(error);
      return m_error;  // the destructor removes the temporary file
    }
    m_committed = true;
    return {};
  }

 private:
  Handle m_h;
  std::wstring m_tempPath;
  std::wstring m_targetPath;
  FileError m_error;
  bool m_committed = false;
};

class Win32FileSystem final : public detail::DiskFolders {
 public:
  FileError ReadAll(std::u16string_view pathText, FileBytes& out) override {
    out = FileBytes();
    try {
      const std::wstring path = SystemPath(pathText);
      if (path.empty()) return Error(FileError::Kind::kMissing, ERROR_FILE_NOT_FOUND);
      // CON, NUL, COM1 and the like open a device, whatever their extension.
      if (IsReservedDeviceName(NameOf(path))) {
        return {FileError::Kind::kNotRegularFile, detail::ReservedNameCode()};
      }
      // Shared for reading, writing and deleting: an editor that holds the
      // file open does not stop the conversion, nor the conversion the
      // editor.
      Handle h(CreateFileW(
          path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
      if (!h.IsOpen()) {
        const DWORD error = GetLastError();
        // A folder cannot be opened as a file; it is told apart from a file
        // that may not be read.
        if (error == ERROR_ACCESS_DENIED && IsFolderPath(path.c_str())) {
          return Portable(FileError::Kind::kNotRegularFile, std::errc::is_a_directory);
        }
        const std::error_code code = SystemErrorCode(error);
        return {code == std::errc::no_such_file_or_directory ? FileError::Kind::kMissing
                                                             : FileError::Kind::kUnreadable,
                code};
      }
      // Devices (NUL, CON, COM1) and pipes are not files of bytes.
      if (GetFileType(h.Get()) != FILE_TYPE_DISK) {
        return {FileError::Kind::kNotRegularFile, {}};
      }
      BY_HANDLE_FILE_INFORMATION info{};
      if (!GetFileInformationByHandle(h.Get(), &info)) {
        return Error(FileError::Kind::kUnreadable, GetLastError());
      }
      if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return Portable(FileError::Kind::kNotRegularFile, std::errc::is_a_directory);
      }
      const std::uint64_t size =
          (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
      if (size >= kMaxFileSize)
        return Portable(FileError::Kind::kTooLarge, std::errc::file_too_large);
      FileBytes bytes = FileBytes::Allocate(static_cast<std::size_t>(size));
      std::size_t got = 0;
      if (!ReadFully(h.Get(), bytes.data(), bytes.size(), got)) {
        return Error(FileError::Kind::kUnreadable, GetLastError());
      }
      bytes.Truncate(got);
      out = std::move(bytes);
      return {};
    } catch (const std::bad_alloc&) {
      return Portable(FileError::Kind::kOutOfMemory, std::errc::not_enough_memory);
    }
  }

  FileError CreateReplacing(std::u16string_view targetText,
                            std::unique_ptr<IOutputFile>& out) override {
    out.reset();
    try {
      std::wstring target = SystemPath(targetText);
      if (target.empty()) return CannotWrite(ERROR_FILE_NOT_FOUND);
      const std::size_t slash = target.find_last_of(L"\\/");
      const std::size_t nameAt = slash == std::wstring::npos ? 0 : slash + 1;
      const std::wstring_view name = std::wstring_view(target).substr(nameAt);
      // A path ending in a separator, "." or ".." names a folder.
      if (name.empty() || name == L"." || name == L"..") {
        return Portable(FileError::Kind::kCannotWrite, std::errc::is_a_directory);
      }
      if (IsReservedDeviceName(name)) {
        return {FileError::Kind::kCannotWrite, detail::ReservedNameCode()};
      }
      // Within the 255-unit limit on a name even when the target's name is
      // already near it.
      std::wstring stem = target.substr(0, nameAt);
      stem += L'.';
      stem += name.substr(0, 200);
      stem += L'.';
      for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring tempPath = SystemPath(stem + UniqueSuffix());
        Handle h(CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
        if (h.IsOpen()) {
          try {
            out = std::make_unique<Win32OutputFile>(std::move(h), std::move(tempPath),
                                                    std::move(target));
            return {};
          } catch (const std::bad_alloc&) {
            h.Close();
            DeleteFileW(tempPath.c_str());
            return CannotWrite(ERROR_NOT_ENOUGH_MEMORY);
          }
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return CannotWrite(error);
      }
      return CannotWrite(ERROR_FILE_EXISTS);
    } catch (const std::bad_alloc&) {
      return CannotWrite(ERROR_NOT_ENOUGH_MEMORY);
    }
  }

  // The folder's final path as the system resolves it (links followed,
  // "\\" and "/" alike, "." and ".." gone), in its plain form with a
  // trailing "\\"; the folder as given when it cannot be resolved.
  std::u16string CanonicalFolder(std::u16string_view folderText) override {
    const std::wstring folder = folderText.empty() ? std::wstring(L".") : SystemPath(folderText);
    if (folder.empty()) return std::u16string(folderText);
    Handle h(CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.IsOpen()) return std::u16string(folderText);
    std::wstring final = FinalPathOf(h.Get());
    if (final.empty()) return std::u16string(folderText);
    if (!final.ends_with(L'\\')) final += L'\\';
    return PathToText(final);
  }

  // Windows' file systems ignore case (a folder can be made case-sensitive
  // for Linux tools, where numbering a clash costs nothing but a name).
  bool NamesIgnoreCase(std::u16string_view) noexcept override { return true; }
};

}  // namespace

IFileSystem& SystemFileSystem() {
  static Win32FileSystem fs;
  return fs;
}

}  // namespace carvelin
