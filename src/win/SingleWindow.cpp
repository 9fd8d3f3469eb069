#include "SingleWindow.h"

#include <sddl.h>

#include <string>
#include <utility>
#include <vector>

#include "batch/HandOver.h"
#include "platform/PathRules.h"

namespace carvelin::win {
namespace {

// How long a start waits for an earlier start's window to appear, and for
// a window to answer (a window in the middle of a long file answers
// between files).
constexpr DWORD kAppearMilliseconds = 5000;
constexpr UINT kAnswerMilliseconds = 10000;

// The text of the user's SID, empty when the token does not say.
std::wstring UserSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  std::wstring text;
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  wchar_t* sid = nullptr;
  if (size != 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
      ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
    text = sid;
    LocalFree(sid);
  }
  CloseHandle(token);
  return text;
}

struct Search {
  const wchar_t* name;
  DWORD self;
  HWND found;
};

BOOL CALLBACK FindMarkedWindow(HWND window, LPARAM lParam) {
  auto& search = *reinterpret_cast<Search*>(lParam);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == search.self || GetPropW(window, search.name) == nullptr) return TRUE;
  search.found = window;
  return FALSE;
}

HWND MarkedWindow(const std::wstring& name) {
  Search search{name.c_str(), GetCurrentProcessId(), nullptr};
  EnumWindows(&FindMarkedWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A relative path from this start's working folder, so that the window,
// with a working folder of its own, finds the same file.
std::u16string Absolute(const std::u16string& path) {
  const std::wstring given = carvelin::PathFromText(path);
  const DWORD size = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD written = GetFullPathNameW(given.c_str(), size, full.data(), nullptr);
  if (written == 0 || written >= size) return path;
  full.resize(written);
  return carvelin::PathToText(full);
}

}  // namespace

std::wstring SingleWindowName() { return L"Carvelin.Window." + UserSid(); }

SingleWindow::SingleWindow(std::wstring name) : m_name(std::move(name)) {
  // The session's own namespace: another session's window is not this one's.
  SetLastError(ERROR_SUCCESS);
  m_mutex = CreateMutexW(nullptr, FALSE, (L"Local\\" + m_name).c_str());
  m_first = m_mutex != nullptr && GetLastError() != ERROR_ALREADY_EXISTS;
}

SingleWindow::~SingleWindow() {
  if (m_mutex != nullptr) CloseHandle(m_mutex);
}

bool SingleWindow::HandToRunningWindow(const std::vector<std::u16string>& paths) const {
  if (m_first || m_mutex == nullptr) return false;
  HWND window = MarkedWindow(m_name);
  for (DWORD waited = 0; window == nullptr && waited < kAppearMilliseconds; waited += 50) {
    Sleep(50);
    window = MarkedWindow(m_name);
  }
  if (window == nullptr) return false;
  std::vector<std::u16string> absolute;
  absolute.reserve(paths.size());
  for (const std::u16string& path : paths) absolute.push_back(Absolute(path));
  std::string message = EncodeHandOver(absolute);
  if (message.empty()) return false;
  // The window may come to the front: this start is the one the user began.
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  AllowSetForegroundWindow(process);
  COPYDATASTRUCT data{kHandOverCopyData, static_cast<DWORD>(message.size()), message.data()};
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                           SMTO_ABORTIFHUNG, kAnswerMilliseconds, &answer)) {
    return false;
  }
  return answer == static_cast<DWORD_PTR>(HandOverAnswer::kListed) ||
         answer == static_cast<DWORD_PTR>(HandOverAnswer::kRefused);
}

}  // namespace carvelin::win
