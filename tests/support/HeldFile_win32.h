// A file held open without sharing by another process (carvelin-hold-file)
// for a given time, for the tests of what the program does meanwhile.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

namespace carvelin::testing {

class HeldByAnotherProcess {
 public:
  // Starts the holder on path for milliseconds (or until this ends) and
  // returns once it holds the file (Held() is false when it never did).
  HeldByAnotherProcess(const std::filesystem::path& path, int milliseconds) {
    std::wstring commandLine = L"\"" + std::filesystem::path(CARVELIN_HOLD_FILE_PATH).wstring() +
                               L"\" \"" + path.wstring() + L"\" " + std::to_wstring(milliseconds);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &m_process)) {
      return;
    }
    // Held once an open that shares everything is refused for sharing.
    const ULONGLONG deadline = GetTickCount64() + 20000;
    while (!m_held && GetTickCount64() < deadline) {
      const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
      if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
      }
      m_held = h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION;
      if (!m_held) {
        if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_OBJECT_0) break;
        Sleep(1);
      }
    }
  }
  // Ends the holder when it still holds the file.
  ~HeldByAnotherProcess() {
    if (m_process.hProcess == nullptr) return;
    TerminateProcess(m_process.hProcess, 0);
    WaitForSingleObject(m_process.hProcess, INFINITE);
    CloseHandle(m_process.hThread);
    CloseHandle(m_process.hProcess);
  }
  HeldByAnotherProcess(const HeldByAnotherProcess&) = delete;
  HeldByAnotherProcess& operator=(const HeldByAnotherProcess&) = delete;

  bool Held() const { return m_held; }

 private:
  PROCESS_INFORMATION m_process{};
  bool m_held = false;
};

}  // namespace carvelin::testing
