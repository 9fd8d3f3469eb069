/*
 * Runs the About box as a modal dialog whose procedure ends it on OK or cancel.
 */
#include "AboutDlg.h"

#include "Resource.h"

void CAboutDlg::DoModal(HWND parent) {
  DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ABOUTBOX), parent,
                  &CAboutDlg::DialogProc, 0);
}

INT_PTR CALLBACK CAboutDlg::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    // Counting F1 as handled keeps WM_HELP from travelling on to the owner window.
    case WM_HELP:
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(hwnd, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}
