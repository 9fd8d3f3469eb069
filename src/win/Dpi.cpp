/*
 * Finds a window's DPI and system metrics at a given DPI by looking up the newer user32 calls at
 * run time, falling back on the screen's DPI. Each lookup is done once and its result, even null,
 * is kept in a static.
 */
#include "Dpi.h"

namespace carvelin::win {

namespace {

template <typename Function>
Function UserCall(const char* name) {
  const HMODULE user = GetModuleHandleW(L"user32.dll");
  if (user == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user, name)));
}

UINT SystemDpi() {
  const HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

}  // namespace

UINT WindowDpi(HWND window) {
  using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = UserCall<GetDpiForWindowCall>("GetDpiForWindow");
  if (getDpiForWindow != nullptr && window != nullptr) {
    if (const UINT dpi = getDpiForWindow(window); dpi != 0) return dpi;
  }
  return SystemDpi();
}

int MetricForDpi(int index, UINT dpi) {
  using GetSystemMetricsForDpiCall = int(WINAPI*)(int, UINT);
  static const auto forDpi = UserCall<GetSystemMetricsForDpiCall>("GetSystemMetricsForDpi");
  if (forDpi != nullptr) return forDpi(index, dpi);
  // MulDiv rounds to nearest: 17 pixels at a system DPI of 96 become 26 at 144 (25.5 rounded up).
  return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(SystemDpi()));
}

}  // namespace carvelin::win
