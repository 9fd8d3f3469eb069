// One window per user and session on Windows: a carvelin.exe started while
// this user's window is open hands its files to that window (batch's
// hand-over message, sent with WM_COPYDATA; the window lists them as drops
// and comes to the front) and ends. Explorer starts one process per file
// for some selections, all at once: a named mutex in the session's own
// namespace, named with the user's SID, tells the first of them, and the
// others wait a moment for its window to appear.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace carvelin::win {

// The WM_COPYDATA kind of a hand-over message ("CVLH").
inline constexpr ULONG_PTR kHandOverCopyData = 0x484C5643;

// This user's name for the window: the mutex's name in the session's
// namespace, and the property its window carries.
[[nodiscard]] std::wstring SingleWindowName();

class SingleWindow {
 public:
  explicit SingleWindow(std::wstring name = SingleWindowName());
  ~SingleWindow();
  SingleWindow(const SingleWindow&) = delete;
  SingleWindow& operator=(const SingleWindow&) = delete;

  // Hands paths (made absolute from the working folder) to this user's
  // window: at once when there is one, else, when an earlier start is
  // still opening its window, once that window appears (a few seconds at
  // most). True when a window answered, having listed the files or
  // refused them during a run; false when this start must open its own.
  [[nodiscard]] bool HandToRunningWindow(const std::vector<std::u16string>& paths) const;

  // The name a window of this start is marked with (a property of the
  // window), so that later starts find it.
  [[nodiscard]] const std::wstring& Name() const { return m_name; }

 private:
  std::wstring m_name;
  HANDLE m_mutex = nullptr;
  // No other start of this user held the name when this one began.
  bool m_first = false;
};

}  // namespace carvelin::win
