// The About box (dialog template 100): the icon, the program's name and
// version, a notice line and an OK button.
#pragma once

#include <windows.h>

class CAboutDlg {
 public:
  // Runs the box modally over parent until OK (or its own cancel) ends it.
  // F1 inside the box opens nothing further.
  static void DoModal(HWND parent);

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};
