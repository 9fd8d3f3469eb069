// The About box (dialog template 100): the icon, the program's name and
// version, a notice line and an OK button. It opens in the middle of the
// window it belongs to; its version is the one of the program's version
// block, and its icon is drawn at the monitor's scale.
#pragma once

#include <windows.h>

#include <string>

class CAboutDlg {
 public:
  // Runs the box modally over parent until OK (or its own cancel) ends it.
  // F1 inside the box opens nothing further.
  static void DoModal(HWND parent);

  // The file version of the program's version block ("1.0.0.1"), empty
  // when it has none.
  static std::wstring ProgramVersion();

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};
