// Opens a file through the "open" verb of the installer's ProgID, as
// Explorer's "Open with" does, and tells how many rows the window that
// opened lists:
//
//   carvelin-open-with FILE
//
// The verb's command comes from the shell (ShellExecuteExW with the class
// Carvelin.Subtitle), or, where the shell cannot start it, from the
// registered command line itself. Prints "rows N" and closes the window;
// status 0 when a window opened, 1 when none did.
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

constexpr wchar_t kCommandKey[] = L"Carvelin.Subtitle\\shell\\open\\command";

std::wstring RegisteredCommand() {
  for (const HKEY root : {HKEY_CLASSES_ROOT}) {
    wchar_t value[2048] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(root, kCommandKey, nullptr, RRF_RT_REG_SZ, nullptr, value, &size) ==
        ERROR_SUCCESS) {
      return value;
    }
  }
  return {};
}

struct Search {
  DWORD process;
  HWND window;
};

BOOL CALLBACK FindWindowOf(HWND window, LPARAM lParam) {
  auto& search = *reinterpret_cast<Search*>(lParam);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t title[64] = {};
  GetWindowTextW(window, title, 64);
  if (process == search.process && std::wstring(title) == L"Carvelin") {
    search.window = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  HANDLE process = nullptr;
  SHELLEXECUTEINFOW shell{};
  shell.cbSize = sizeof shell;
  shell.fMask = SEE_MASK_CLASSNAME | SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  shell.lpClass = L"Carvelin.Subtitle";
  shell.lpVerb = L"open";
  shell.lpFile = argv[1];
  shell.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&shell) && shell.hProcess != nullptr) {
    process = shell.hProcess;
    std::puts("started through the shell");
  } else {
    std::wstring command = RegisteredCommand();
    const std::size_t at = command.find(L"%1");
    if (at == std::wstring::npos) {
      std::puts("no registered command");
      return 1;
    }
    command.replace(at, 2, argv[1]);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started)) {
      std::puts("the registered command did not start");
      return 1;
    }
    CloseHandle(started.hThread);
    process = started.hProcess;
    std::puts("started by the registered command line");
  }
  Search search{GetProcessId(process), nullptr};
  for (int tries = 0; tries < 300 && search.window == nullptr; ++tries) {
    Sleep(100);
    EnumWindows(&FindWindowOf, reinterpret_cast<LPARAM>(&search));
  }
  int status = 1;
  if (search.window != nullptr) {
    // Once the command line's files are in.
    Sleep(500);
    const HWND list = FindWindowExW(search.window, nullptr, WC_LISTVIEWW, nullptr);
    const LRESULT rows = list != nullptr ? SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) : -1;
    std::printf("rows %d\n", static_cast<int>(rows));
    PostMessageW(search.window, WM_CLOSE, 0, 0);
    status = 0;
  }
  if (WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) TerminateProcess(process, 1);
  CloseHandle(process);
  return status;
}
