/*
 * Shows the About box from its dialog template and fills in what depends on the running program
 * and monitor. On WM_INITDIALOG the version number is read from the module's version resource and
 * put into the text, an icon is loaded at the monitor's size, and the box is centred on its owner.
 * The icon's handle is kept as a window property until WM_DESTROY frees it.
 */
#include "AboutDlg.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "Dpi.h"
#include "Resource.h"
#include "WindowPlacement.h"

namespace {

// The template's version line, whose number the version block gives.
constexpr std::wstring_view kVersionLine = L"Carvelin 버전 ";

// The icon the box shows, loaded at its monitor's size; gone with the box.
constexpr wchar_t kIconProperty[] = L"CarvelinAboutIcon";

void ShowVersion(HWND box) {
  const std::wstring version = CAboutDlg::ProgramVersion();
  if (version.empty()) return;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    // A longer text is cut to 63 characters, which still leaves enough to compare the start of the
    // line.
    wchar_t text[64] = {};
    GetWindowTextW(child, text, 64);
    if (std::wstring_view(text).starts_with(kVersionLine)) {
      SetWindowTextW(child, (std::wstring(kVersionLine) + version).c_str());
      return;
    }
  }
}

void ShowSharpIcon(HWND box) {
  const UINT dpi = carvelin::win::WindowDpi(box);
  const int size = carvelin::win::MetricForDpi(SM_CXICON, dpi);
  const auto icon =
      static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME),
                                    IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
  if (icon == nullptr) return;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    // The type is a number in the low style bits, not a set of flags (SS_ICON is 3, SS_RIGHT 2),
    // so the masked value is compared whole.
    if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      SendMessageW(child, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
      // The control does not destroy an icon set this way; the property keeps the handle for
      // WM_DESTROY.
      SetPropW(box, kIconProperty, icon);
      return;
    }
  }
  // No control took the icon, so nothing else would free it.
  DestroyIcon(icon);
}

}  // namespace

void CAboutDlg::DoModal(HWND parent) {
  // Returns only once DialogProc has called EndDialog.
  DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ABOUTBOX), parent,
                  &CAboutDlg::DialogProc, 0);
}

std::wstring CAboutDlg::ProgramVersion() {
  const HMODULE module = GetModuleHandleW(nullptr);
  const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
  if (found == nullptr) return {};
  const HGLOBAL loaded = LoadResource(module, found);
  const auto* bytes = static_cast<const std::uint8_t*>(LockResource(loaded));
  const DWORD size = SizeofResource(module, found);
  if (bytes == nullptr) return {};
  // The fixed part follows the block's key, on a four-byte boundary; its
  // signature finds it.
  for (DWORD at = 0; at + sizeof(VS_FIXEDFILEINFO) <= size; at += 4) {
    VS_FIXEDFILEINFO info;
    std::memcpy(&info, bytes + at, sizeof info);
    if (info.dwSignature != 0xFEEF04BD) continue;
    return std::to_wstring(HIWORD(info.dwFileVersionMS)) + L'.' +
           std::to_wstring(LOWORD(info.dwFileVersionMS)) + L'.' +
           std::to_wstring(HIWORD(info.dwFileVersionLS)) + L'.' +
           std::to_wstring(LOWORD(info.dwFileVersionLS));
  }
  return {};
}

INT_PTR CALLBACK CAboutDlg::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      ShowVersion(hwnd);
      ShowSharpIcon(hwnd);
      carvelin::win::CentreWindow(hwnd, GetWindow(hwnd, GW_OWNER));
      return TRUE;
    // Handled here so that F1 is not passed on to the owner window.
    case WM_HELP:
      return TRUE;
    case WM_COMMAND:
      // Esc and the close button arrive as IDCANCEL, even without a Cancel button.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(hwnd, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      if (const auto icon = static_cast<HICON>(RemovePropW(hwnd, kIconProperty))) {
        DestroyIcon(icon);
      }
      return FALSE;
    default:
      return FALSE;
  }
}
