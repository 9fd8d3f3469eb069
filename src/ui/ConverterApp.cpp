#include "ConverterApp.h"

#include "AppIdentity.h"
#include "ConverterDlg.h"
#include "FileListCtrl.h"
#include "SingleWindow.h"
#include "platform/PathRules.h"

using namespace Qt::StringLiterals;

CConverterApp::CConverterApp(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(ApplicationName());
  setApplicationVersion(ApplicationVersion());
  setDesktopFileName(QStringLiteral(CARVELIN_APP_ID));
  setWindowIcon(ApplicationIcon());
  // The arguments as the operating system's bytes, so that a file name that
  // is not valid UTF-8 still names its file.
  for (int i = 1; i < argc; ++i) {
    m_files.push_back(carvelin::PathToText(argv[i]));
  }
}

int CConverterApp::InitInstance() {
  // A window is open already: it takes the files, and this start ends.
  if (HandToRunningWindow(m_files)) return 0;
  CConverterDlg dialog;
  // Should the name not be had, this window works on its own.
  CSingleWindowServer server(
      [&dialog](std::string_view message) { return dialog.OnFilesHandedOver(message); });
  static_cast<void>(server.Listen());
  dialog.FileList().OnDropFiles(m_files);
  dialog.exec();
  return 0;
}
