// Shortcuts on Windows: shell shortcuts (.lnk files), read through the
// shell's link object, and symbolic links and junctions, followed by the
// file system to the file they lead to.
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include <memory>
#include <new>
#include <string>
#include <utility>

#include "platform/FinalPath_win32.h"
#include "platform/PathRules.h"
#include "platform/ShortcutResolver.h"
#include "platform/SystemPath_win32.h"
#include "text/CharRules.h"

namespace carvelin {

namespace {

// Room for the longest path the system takes, so no target is cut short.
constexpr DWORD kLongestPath = 32768;

// Releases a COM interface when it goes out of scope.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (m_p != nullptr) m_p->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;

  T* Get() const { return m_p; }
  T** Out() { return &m_p; }
  T* operator->() const { return m_p; }

 private:
  T* m_p = nullptr;
};

// COM for this thread, for as long as it is needed. A thread that has it in
// another mode already can still use the in-process link object.
class ComScope {
 public:
  ComScope() : m_result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(m_result)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT m_result;
};

// The text of a zero-terminated buffer.
std::u16string TextOf(const std::wstring& buffer) {
  return PathToText(std::wstring_view(buffer.c_str()));
}

// The target of the shell shortcut at path, or empty when path is no
// shortcut (the link object refuses to load it) or the shortcut names no
// file-system path.
std::u16string ShellLinkTarget(const std::wstring& path) {
  ComScope com;
  ComPtr<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(link.Out())))) {
    return {};
  }
  ComPtr<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Out())))) {
    return {};
  }
  if (FAILED(file->Load(path.c_str(), STGM_READ))) return {};
  std::wstring target(kLongestPath, L'\0');
  // The target's item list holds its names in UTF-16; the plain path that
  // GetPath reads may have gone through the ANSI code page.
  PIDLIST_ABSOLUTE items = nullptr;
  if (link->GetIDList(&items) == S_OK && items != nullptr) {
    const BOOL found = SHGetPathFromIDListEx(items, target.data(), kLongestPath, GPFIDL_DEFAULT);
    CoTaskMemFree(items);
    if (found) return TextOf(target);
  }
  WIN32_FIND_DATAW data{};
  if (link->GetPath(target.data(), static_cast<int>(target.size()), &data, SLGP_UNCPRIORITY) !=
      S_OK) {
    return {};
  }
  return TextOf(target);
}

// The final path of the file that the symbolic link or junction at path
// leads to, every link followed, in its plain form (C:\..., \\server\...);
// empty when it leads nowhere.
std::u16string FinalPath(const std::wstring& path) {
  const HANDLE h =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  // Closed on every way out, a failed allocation's too.
  const std::unique_ptr<void, decltype(&CloseHandle)> closing(h, &CloseHandle);
  return PathToText(FinalPathOf(h));
}

}  // namespace

ShortcutTarget ResolveShortcut(std::u16string_view pathText) noexcept {
  try {
    if (pathText.empty()) return {};
    const std::wstring path = detail::SystemPath(pathText);
    if (path.empty()) return {};
    // The shell knows its shortcuts by their extension; other files are not
    // handed to the link object at all.
    if (EndsWithIgnoreAsciiCase(pathText, u".lnk")) return {ShellLinkTarget(path), false};
    // Only the last component counts: a path through a linked folder is not
    // itself a shortcut and stays as it was given.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
      return {};
    }
    return {FinalPath(path), false};
  } catch (const std::bad_alloc&) {
    return {{}, true};
  }
}

}  // namespace carvelin
