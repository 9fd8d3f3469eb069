#include "WindowPlacement.h"

namespace carvelin::win {

void CentreWindow(HWND window, HWND over) {
  RECT frame{};
  if (!GetWindowRect(window, &frame)) return;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  const HMONITOR on = MonitorFromWindow(over != nullptr ? over : window, MONITOR_DEFAULTTONEAREST);
  if (!GetMonitorInfoW(on, &monitor)) return;
  const RECT area = monitor.rcWork;
  RECT middle = area;
  if (over != nullptr && !IsIconic(over)) GetWindowRect(over, &middle);
  const LONG width = frame.right - frame.left;
  const LONG height = frame.bottom - frame.top;
  LONG x = middle.left + (middle.right - middle.left - width) / 2;
  LONG y = middle.top + (middle.bottom - middle.top - height) / 2;
  // Whole on the monitor, its caption first.
  if (x + width > area.right) x = area.right - width;
  if (y + height > area.bottom) y = area.bottom - height;
  if (x < area.left) x = area.left;
  if (y < area.top) y = area.top;
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace carvelin::win
