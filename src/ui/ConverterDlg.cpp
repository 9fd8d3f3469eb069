#include "ConverterDlg.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "AboutDlg.h"
#include "AppIdentity.h"
#include "DialogFont.h"
#include "DialogUnits.h"
#include "FileListCtrl.h"
#include "FolderOpener.h"
#include "MessageBoxNotifier.h"
#include "batch/ConvertRun.h"
#include "batch/HandOver.h"
#include "batch/OutcomeText.h"
#include "batch/RowStore.h"
#include "platform/PathRules.h"
#include "platform/Processors.h"

using namespace Qt::StringLiterals;

namespace {

QString AboutItemText() { return u"Carvelin 정보(&A)..."_s; }

// The system's dialog for choosing several files, subtitle files shown
// first.
QStringList ChooseFilesInDialog(QWidget* owner, const QString& folder) {
  return QFileDialog::getOpenFileNames(owner, u"파일 추가"_s, folder,
                                       u"자막 파일 (*.smi *.srt);;모든 파일 (*)"_s);
}

}  // namespace

// While it lives, no user input reaches the program's windows but a close:
// mouse, keys, wheel, touch, context menus and shortcuts are dropped on
// their way in, except those for the Close button. A window hands its
// input on to its widgets, so input is held at the widget it is meant for.
class CConverterDlg::InputHold final : public QObject {
 public:
  explicit InputHold(const QWidget& passed) : m_passed(passed) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~InputHold() override { QCoreApplication::instance()->removeEventFilter(this); }
  InputHold(const InputHold&) = delete;
  InputHold& operator=(const InputHold&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Shortcut) return true;
    if (!event->isInputEvent() || watched->isWindowType()) return false;
    return watched != &m_passed;
  }

 private:
  const QWidget& m_passed;
};

// The layout is given in dialog units of the dialog's font (319 x 131 in
// all). The controls are made in their tab order: the list, Delete, Delete
// all, Convert (the default button) and Close. There is no hidden, disabled
// OK button: it could never be shown nor used.
CConverterDlg::CConverterDlg(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_notifier(std::make_unique<MessageBoxNotifier>(this)),
      m_runAbout([this] {
        CAboutDlg about(this);
        about.exec();
      }),
      m_chooseFiles([this](const QString& folder) { return ChooseFilesInDialog(this, folder); }),
      m_openFolder(ShowInFileManager),
      m_jobs(carvelin::UsableProcessorCount()) {
  setObjectName(u"converterDialog"_s);
  setWindowTitle(ApplicationName());
  setFont(DialogFont());
  const DialogUnits units = DialogUnits::FromFont(font());
  setFixedSize(units.MapSize(319, 131));

  m_fileList = new CFileListCtrl(this);
  m_fileList->setObjectName(u"fileList"_s);
  m_fileList->setGeometry(units.MapRect(7, 7, 305, 94));
  connect(m_fileList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
    OnOpenFolder(m_fileList->indexOfTopLevelItem(item));
  });

  struct Button {
    QPushButton*& made;
    QString objectName;
    QString text;
    QRect geometry;
    void (CConverterDlg::*handler)();
    bool isDefault;
  };
  const Button buttons[] = {
      {m_deleteButton, u"deleteButton"_s, u"삭제"_s, units.MapRect(135, 106, 38, 18),
       &CConverterDlg::OnDelete, false},
      {m_deleteAllButton, u"deleteAllButton"_s, u"전체 삭제"_s, units.MapRect(177, 106, 50, 18),
       &CConverterDlg::OnDeleteAll, false},
      {m_convertButton, u"convertButton"_s, u"변환"_s, units.MapRect(231, 106, 38, 18),
       &CConverterDlg::OnConvert, true},
      {m_closeButton, u"closeButton"_s, u"닫기"_s, units.MapRect(273, 106, 38, 18),
       &CConverterDlg::OnClose, false},
  };
  for (const Button& entry : buttons) {
    entry.made = new QPushButton(entry.text, this);
    entry.made->setObjectName(entry.objectName);
    entry.made->setGeometry(entry.geometry);
    entry.made->setDefault(entry.isDefault);
    connect(entry.made, &QPushButton::clicked, this, entry.handler);
  }

  m_aboutAction = new QAction(AboutItemText(), this);
  m_aboutAction->setObjectName(u"aboutAction"_s);
  connect(m_aboutAction, &QAction::triggered, this, [this] { OnSysCommand(kIdmAboutBox); });
  addAction(m_aboutAction);
  m_addFilesAction = new QAction(u"파일 추가(&O)..."_s, this);
  m_addFilesAction->setObjectName(u"addFilesAction"_s);
  m_addFilesAction->setShortcut(QKeySequence::Open);
  connect(m_addFilesAction, &QAction::triggered, this, &CConverterDlg::OnAddFiles);
  addAction(m_addFilesAction);
  setAcceptDrops(true);

  OnInitDialog();
}

CConverterDlg::~CConverterDlg() = default;

void CConverterDlg::OnInitDialog() {
  // The program gives its icon to the application, whose windows all show
  // it; a window made without it builds its own.
  if (QGuiApplication::windowIcon().isNull()) {
    setWindowIcon(ApplicationIcon());
  }
  m_fileList->ResetList();
}

void CConverterDlg::SetNotifier(std::unique_ptr<carvelin::INotifier> notifier) {
  m_notifier = std::move(notifier);
}

void CConverterDlg::SetAboutRunner(std::function<void()> runAbout) {
  m_runAbout = std::move(runAbout);
}

void CConverterDlg::SetFileChooser(FileChooser chooseFiles) {
  m_chooseFiles = std::move(chooseFiles);
}

carvelin::HandOverAnswer CConverterDlg::OnFilesHandedOver(std::string_view message) {
  const carvelin::HandOverAnswer answer = carvelin::TakeHandOver(
      message, m_run,
      [this](const std::vector<std::u16string>& paths) { m_fileList->OnDropFiles(paths); });
  if (answer == carvelin::HandOverAnswer::kListed) {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
  }
  return answer;
}

void CConverterDlg::SetFolderOpener(FolderOpener openFolder) {
  m_openFolder = std::move(openFolder);
}

void CConverterDlg::OnOpenFolder(int row) {
  if (m_run.Running() || row < 0 || row >= m_fileList->RowCount()) return;
  m_openFolder(m_fileList->CellText(row, carvelin::kColumnFolder) +
               m_fileList->CellText(row, carvelin::kColumnName));
}

void CConverterDlg::OnAddFiles() {
  if (m_run.Running()) return;
  const QStringList chosen = m_chooseFiles(m_lastFolder);
  if (chosen.isEmpty()) return;
  m_lastFolder = QFileInfo(chosen.front()).absolutePath();
  std::vector<std::u16string> paths;
  paths.reserve(static_cast<std::size_t>(chosen.size()));
  // The file's own bytes, as a drop gives them.
  for (const QString& file : chosen) {
    paths.push_back(carvelin::PathToText(QFile::encodeName(file).toStdString()));
  }
  m_fileList->OnDropFiles(paths);
}

void CConverterDlg::OnDelete() { m_fileList->DeleteSelected(); }

void CConverterDlg::OnDeleteAll() { m_fileList->ResetList(); }

void CConverterDlg::OnConvert() {
  carvelin::ConvertOptions options;
  options.jobs = m_jobs;
  m_run.Convert(*m_fileList, *m_notifier, carvelin::SystemFileSystem(), options);
}

void CConverterDlg::OnClose() { m_run.RequestClose(); }

// During a run a close request only stops it; the window closes once the
// files in progress are done. Otherwise it closes at once, asking nothing.
void CConverterDlg::closeEvent(QCloseEvent* event) {
  if (m_run.Running()) {
    m_run.RequestClose();
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// The busy cursor, input held off but for a close, no drops taken (a drop
// is not user input, so it is refused apart) and the buttons that would
// change the list or start a run shown disabled; the focus comes back where
// it was.
void CConverterDlg::ShowBusy(bool busy) {
  if (busy) {
    m_focusBeforeRun = QApplication::focusWidget();
    m_inputHold = std::make_unique<InputHold>(*m_closeButton);
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  } else {
    m_inputHold.reset();
    QGuiApplication::restoreOverrideCursor();
  }
  for (QPushButton* button : {m_deleteButton, m_deleteAllButton, m_convertButton}) {
    button->setEnabled(!busy);
  }
  setAcceptDrops(!busy);
  m_fileList->setAcceptDrops(!busy);
  m_fileList->viewport()->setAcceptDrops(!busy);
  if (!busy && m_focusBeforeRun) m_focusBeforeRun->setFocus();
}

void CConverterDlg::ShowRowDone(int row, const carvelin::FileOutcome& outcome) {
  // A row that succeeds now loses the reason of an earlier run.
  m_fileList->SetStatusToolTip(row, carvelin::KoreanReason(outcome));
}

void CConverterDlg::KeepRowInView(int row) {
  if (QTreeWidgetItem* item = m_fileList->topLevelItem(row)) {
    m_fileList->scrollToItem(item, QAbstractItemView::EnsureVisible);
  }
}

// The run keeps the thread until it ends; each row is drawn the moment its
// file is done, and the window system's requests (repaints, a close) are
// handled meanwhile.
void CConverterDlg::HandlePendingEvents() { QCoreApplication::processEvents(); }

void CConverterDlg::CloseWindow() { reject(); }

void CConverterDlg::OnHelpInfo() { m_runAbout(); }

std::unique_ptr<QMenu> CConverterDlg::CreateContextMenu() {
  auto menu = std::make_unique<QMenu>(this);
  // A menu is a window of its own and would take the toolkit's font.
  menu->setFont(font());
  menu->addAction(m_addFilesAction);
  menu->addSeparator();
  menu->addAction(m_aboutAction);
  return menu;
}

void CConverterDlg::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  CreateContextMenu()->exec(event->globalPos());
}

void CConverterDlg::dragEnterEvent(QDragEnterEvent* event) { m_fileList->DragOver(event); }

void CConverterDlg::dragMoveEvent(QDragMoveEvent* event) { m_fileList->DragOver(event); }

void CConverterDlg::dropEvent(QDropEvent* event) { m_fileList->Drop(event); }

bool CConverterDlg::OnSysCommand(unsigned id) {
  if ((id & 0xFFF0u) != kIdmAboutBox) {
    return false;
  }
  m_runAbout();
  return true;
}

// Escape would close a dialog; in this window it does nothing, wherever the
// focus is (keys the list and the buttons do not use come here).
void CConverterDlg::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      event->accept();
      return;
    case Qt::Key_F1:
      event->accept();
      OnHelpInfo();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}
