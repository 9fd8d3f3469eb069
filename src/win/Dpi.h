// The window's scale: the DPI of the monitor a window is on and the system
// metrics at that DPI, through the calls of Windows 10 1607 and later where
// they exist, else the system's one DPI (the program still starts on older
// systems, which lack them).
#pragma once

#include <windows.h>

namespace carvelin::win {

inline constexpr UINT kDefaultDpi = 96;

// The DPI window is shown at.
UINT WindowDpi(HWND window);

// GetSystemMetrics(index) as a window at dpi sees it.
int MetricForDpi(int index, UINT dpi);

// pixels at 96 DPI, at dpi.
inline int Scale(int pixels, UINT dpi) {
  return MulDiv(pixels, static_cast<int>(dpi), static_cast<int>(kDefaultDpi));
}

}  // namespace carvelin::win
