// Carvelin's window on Windows: the main dialog runs until it closes, and
// the program ends with it. Files named on the command line (a file
// manager's "Open with", a shortcut's arguments) enter the list as dropped
// files do; while this user's window is open they go to that window
// instead, and this start ends.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "ConverterDlg.h"
#include "SingleWindow.h"
#include "platform/PathRules.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  // The shell's link objects (shortcuts) live in this thread's apartment.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  std::vector<std::u16string> files;
  int argc = 0;
  if (wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc)) {
    for (int i = 1; i < argc; ++i) files.push_back(carvelin::PathToText(argv[i]));
    LocalFree(argv);
  }

  // This user's window is open: it takes the files, and this start ends.
  const carvelin::win::SingleWindow single;
  if (single.HandToRunningWindow(files)) {
    if (SUCCEEDED(com)) CoUninitialize();
    return 0;
  }
  int result = 0;
  {
    CConverterDlg dialog;
    dialog.SetHandOverName(single.Name());
    result = dialog.DoModal(files);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return result < 0 ? 1 : 0;
}
