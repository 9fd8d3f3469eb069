// The main window on Windows: dialog template 102 with the file list and
// its four buttons, Delete, Delete all, Convert and Close. F1 and the
// system-menu item open the About box; Escape does nothing; Delete in the
// list deletes the selected rows, Ctrl+A selects them all. The window runs modally in its own
// message loop, so that Escape can be held back from the dialog manager.
// During a Convert run the window is painted, its frame can be moved,
// minimised and closed, and Close can be pressed; Delete, Delete all and
// Convert are shown disabled, every other input waits until the run ends,
// and a close stops the run after the files in progress.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FileListCtrl.h"
#include "batch/BusyRun.h"
#include "batch/RunObserver.h"

class CConverterDlg : private carvelin::IRunWindow {
 public:
  // The command of the About item on the system menu. Commands are compared
  // without their low four bits, so 16 to 31 all mean About.
  static constexpr UINT kIdmAboutBox = 0x0010;

  CConverterDlg();
  ~CConverterDlg();
  CConverterDlg(const CConverterDlg&) = delete;
  CConverterDlg& operator=(const CConverterDlg&) = delete;

  // Creates the window from template 102, shown in the middle of its
  // monitor, with files brought in as dropped files are (a folder among
  // them is not listed, and a message says so). Returns false when it
  // cannot be created.
  bool Create(const std::vector<std::u16string>& files = {});

  // Runs the window until it closes: Create, then the message loop.
  // Returns 0, or -1 when the window could not be created.
  int DoModal(const std::vector<std::u16string>& files = {});

  // Handles every message waiting for this thread, as the window's loop
  // does, and returns when none is left (tests drive the window with it).
  void PumpMessages();

  // The keyboard filter of the window's loop: true when msg was handled
  // here and must go no further. Escape is held back (the dialog manager
  // would turn it into Close); F1 opens the About box.
  bool PreTranslateMessage(const MSG& msg);

  HWND Handle() const { return m_hWnd; }
  CFileListCtrl& FileList() { return m_fileList; }

  // Replaces what shows the closing message of a Convert run (a modal
  // message box by default). Must not be null.
  void SetNotifier(std::unique_ptr<carvelin::INotifier> notifier);

  // Replaces what asks the user for files to add (the system's file dialog
  // by default, opened in folder, or where it likes when folder is empty):
  // the chosen files' paths, none when the user cancelled.
  using FileChooser = std::function<std::vector<std::u16string>(const std::u16string& folder)>;
  void SetFileChooser(FileChooser chooseFiles) { m_chooseFiles = std::move(chooseFiles); }

  // Replaces what shows a file in Explorer (its folder opened with the file
  // selected, by default), given the row's path text.
  using FolderOpener = std::function<void(const std::u16string& path)>;
  void SetFolderOpener(FolderOpener openFolder) { m_openFolder = std::move(openFolder); }

  // Marks the window, once created, as the one later starts of this user
  // hand their files to (carvelin::win::SingleWindow); by default it is
  // not marked.
  void SetHandOverName(std::wstring name) { m_handOverName = std::move(name); }

  // How many files a Convert run converts at once (from 1; by default one
  // for each processor the program may use).
  void SetJobs(int jobs) { m_jobs = jobs < 1 ? 1 : jobs; }

  // Button handlers. Delete, Delete all and a second Convert do nothing
  // while a run goes on; Close during one stops it, as the close box does.
  void OnConvert();
  void OnDelete();
  void OnDeleteAll();
  // F1: the About box.
  void OnHelpInfo();
  // "파일 추가(&O)..." in the context menu, and Ctrl+O: the files the user
  // chooses enter the list as dropped files do; the next choice starts in
  // the folder of the last one, for the life of the window. Nothing during
  // a run.
  void OnAddFiles();
  // A double-click on a row: its file shown in Explorer. Nothing during a
  // run.
  void OnOpenFolder(int row);
  // A system command: the About box for the About item's command (true);
  // false for every other command, which keeps its usual meaning.
  bool OnSysCommand(UINT id);

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitDialog();
  bool OnNotify(const NMHDR& header);
  // The context menu at screen point x, y (-1, -1: from the keyboard).
  void OnContextMenu(int x, int y);
  // Ends the window; during a run, once the files in progress are done.
  void Close();
  // The window's icons at its DPI.
  void SetIcons();
  // The files of the command line into the list, as dropped files are; the
  // folders among them are told (once the window is shown) and not listed.
  void AddCommandLine(const std::vector<std::u16string>& paths);
  void TellRefusedFolders();
  // The window moved to a monitor of another scale.
  void OnDpiChanged(UINT dpi);
  // A WM_COPYDATA: a hand-over message of a later start is taken as a drop
  // (the window then comes to the front), or refused during a run; the
  // answer goes back as the message's result. False for any other data.
  bool OnCopyData(const COPYDATASTRUCT& data);

  // The run as this window shows it.
  void ShowBusy(bool busy) override;
  void ShowRowDone(int row, const carvelin::FileOutcome& outcome) override;
  void KeepRowInView(int row) override;
  // Handles what may happen during a run: painting, the frame's messages,
  // the Close button and a close; the rest stays queued.
  void HandlePendingEvents() override;
  void CloseWindow() override;

  HWND m_hWnd = nullptr;
  HICON m_hIcon = nullptr;
  HICON m_hSmallIcon = nullptr;
  CFileListCtrl m_fileList;
  std::unique_ptr<carvelin::INotifier> m_notifier;
  std::vector<std::u16string> m_initialFiles;
  FileChooser m_chooseFiles;
  FolderOpener m_openFolder;
  std::u16string m_lastFolder;
  std::wstring m_handOverName;
  std::vector<std::u16string> m_refusedFolders;
  UINT m_dpi = 96;
  int m_jobs;
  carvelin::BusyRun m_run{*this};
  HCURSOR m_cursorBeforeRun = nullptr;
  // The control that had the focus when the run began.
  HWND m_focusBeforeRun = nullptr;
};
