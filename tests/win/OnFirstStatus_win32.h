// Does what it is given once, when the dialog's list sets the first row's
// status: during a run, after the first file is done and before the next
// one starts. The window tests queue a close or a second start there.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <functional>
#include <utility>

#include "batch/RowStore.h"

namespace carvelin::testing {

class OnFirstStatus {
 public:
  explicit OnFirstStatus(std::function<void()> action) {
    s_action = std::move(action);
    m_hook = SetWindowsHookExW(WH_CALLWNDPROC, &OnFirstStatus::Hook, nullptr, GetCurrentThreadId());
  }
  ~OnFirstStatus() {
    UnhookWindowsHookEx(m_hook);
    s_action = nullptr;
  }
  OnFirstStatus(const OnFirstStatus&) = delete;
  OnFirstStatus& operator=(const OnFirstStatus&) = delete;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == LVM_SETITEMTEXTW && call->wParam == 0 &&
        reinterpret_cast<const LVITEMW*>(call->lParam)->iSubItem == carvelin::kColumnStatus &&
        s_action) {
      const std::function<void()> action = std::exchange(s_action, nullptr);
      action();
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  static inline std::function<void()> s_action;
  HHOOK m_hook;
};

}  // namespace carvelin::testing
