// The main window: the file list and its four buttons, Delete, Delete all,
// Convert and Close, in a fixed-size window laid out in dialog units. F1 and
// the window's context menu open the About box; Escape does nothing. Files
// dropped anywhere on it go to the list.
#pragma once

#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "batch/BusyRun.h"
#include "batch/HandOver.h"
#include "batch/RunObserver.h"

class CFileListCtrl;
class QPushButton;

class CConverterDlg : public QDialog, private carvelin::IRunWindow {
  Q_OBJECT

 public:
  // The command of the About item, as the window menu numbers it. Commands
  // are compared without their low four bits, so 16 to 31 all mean About.
  static constexpr unsigned kIdmAboutBox = 0x0010;

  explicit CConverterDlg(QWidget* parent = nullptr);
  ~CConverterDlg() override;

  CFileListCtrl& FileList() { return *m_fileList; }

  // Replaces what shows the closing message of a Convert run (a modal
  // message box by default). Must not be null.
  void SetNotifier(std::unique_ptr<carvelin::INotifier> notifier);

  // Replaces what runs the About box (a modal CAboutDlg by default).
  void SetAboutRunner(std::function<void()> runAbout);

  // Replaces what asks the user for files to add (the system's file dialog
  // by default, opened in folder): the chosen files' paths, none when the
  // user cancelled.
  using FileChooser = std::function<QStringList(const QString& folder)>;
  void SetFileChooser(FileChooser chooseFiles);

  // Replaces what shows a file in the file manager (ShowInFileManager by
  // default), given the row's path text.
  using FolderOpener = std::function<void(std::u16string_view path)>;
  void SetFolderOpener(FolderOpener openFolder);

  // A message of files handed over by a second start of the program: the
  // files listed as dropped files are and the window raised; refused
  // during a run, as drops are. The answer goes back to that start.
  carvelin::HandOverAnswer OnFilesHandedOver(std::string_view message);

  // A double-click on a row: its file shown in the file manager, its
  // folder opened with it selected. Nothing during a run.
  void OnOpenFolder(int row);

  // "파일 추가(&O)..." and Ctrl+O: the files the user chooses enter the list
  // as dropped files do. The folder of the last choice is where the next
  // one starts, for the life of the window (nothing is stored).
  void OnAddFiles();

  // How many files a Convert run converts at once: by default one for each
  // processor the program may use; 1 converts one after the other.
  void SetJobs(int jobs) { m_jobs = jobs; }

  // Button handlers. During a Convert run Delete, Delete all and Convert
  // are shown disabled and all input but a close is held off until the run
  // ends; a close (the Close button, the window manager's close box,
  // Alt+F4) stops the run after the files in progress and then closes the
  // window, without the closing message.
  void OnDelete();
  void OnDeleteAll();
  void OnConvert();
  void OnClose();

  // F1: the About box.
  void OnHelpInfo();

  // The window's context menu, not yet shown: the add-files item and the
  // About item, in the dialog's font.
  std::unique_ptr<QMenu> CreateContextMenu();

  // A command of the window menu or of the context menu. Runs the About box
  // and returns true for the About item's command; returns false for every
  // other command, which keeps its usual meaning.
  bool OnSysCommand(unsigned id);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // Files dropped anywhere on the window, the buttons too, go to the list.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  class InputHold;

  void OnInitDialog();

  // The run as this window shows it.
  void ShowBusy(bool busy) override;
  void ShowRowDone(int row, const carvelin::FileOutcome& outcome) override;
  void KeepRowInView(int row) override;
  void HandlePendingEvents() override;
  void CloseWindow() override;

  CFileListCtrl* m_fileList = nullptr;
  QPushButton* m_deleteButton = nullptr;
  QPushButton* m_deleteAllButton = nullptr;
  QPushButton* m_convertButton = nullptr;
  QPushButton* m_closeButton = nullptr;
  std::unique_ptr<carvelin::INotifier> m_notifier;
  std::function<void()> m_runAbout;
  QAction* m_aboutAction = nullptr;
  QAction* m_addFilesAction = nullptr;
  FileChooser m_chooseFiles;
  FolderOpener m_openFolder;
  QString m_lastFolder;
  carvelin::BusyRun m_run{*this};
  // While a run goes on: the input held off, and where the focus was.
  std::unique_ptr<InputHold> m_inputHold;
  QPointer<QWidget> m_focusBeforeRun;
  int m_jobs;
};
