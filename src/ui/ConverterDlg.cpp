#include "ConverterDlg.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <utility>

#include "AboutDlg.h"
#include "AppIdentity.h"
#include "DialogFont.h"
#include "DialogUnits.h"
#include "FileListCtrl.h"
#include "MessageBoxNotifier.h"
#include "batch/ConvertRun.h"
#include "batch/OutcomeText.h"
#include "batch/RunView.h"
#include "platform/Processors.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

QString AboutItemText() { return u"Carvelin 정보(&A)..."_s; }

// Brings the row the run is at into view, scrolling as little as it can.
void KeepInView(CFileListCtrl& list, int rowsDone) {
  const int row = carvelin::RowToKeepInView(rowsDone, list.RowCount());
  if (row >= 0) {
    list.scrollToItem(list.topLevelItem(row), QAbstractItemView::EnsureVisible);
  }
}

// While installed on the application, no user input reaches any window:
// mouse, keys, wheel, touch and context menus are dropped on their way in.
class InputHold final : public QObject {
 public:
  InputHold() { QCoreApplication::instance()->installEventFilter(this); }
  ~InputHold() override { QCoreApplication::instance()->removeEventFilter(this); }
  InputHold(const InputHold&) = delete;
  InputHold& operator=(const InputHold&) = delete;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    return event->isInputEvent() || event->type() == QEvent::Shortcut;
  }
};

// A Convert run as the window follows it: the busy cursor, user input held
// off and no drops taken (a drop is not user input, so it is refused
// apart); all of it ends before the closing message, or when the run leaves
// by any other way. Each row is drawn the moment its file is done, a failed
// row with its reason as its status's tooltip, and the row the run goes on
// with is brought into view, although the run keeps the thread until it
// ends. Meanwhile the window system's own requests are handled (repaints,
// and a close, which stops the run after the file in progress).
class BusyRun final : public carvelin::IRunObserver {
 public:
  BusyRun(QWidget& window, CFileListCtrl& list, carvelin::INotifier& closingMessage, bool& running,
          const bool& closeRequested)
      : m_window(window),
        m_list(list),
        m_closingMessage(closingMessage),
        m_running(running),
        m_closeRequested(closeRequested),
        m_inputHold(std::make_unique<InputHold>()) {
    m_running = true;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    SetDropsAccepted(false);
    KeepInView(m_list, 0);
    QCoreApplication::processEvents();
  }
  ~BusyRun() override { End(); }
  BusyRun(const BusyRun&) = delete;
  BusyRun& operator=(const BusyRun&) = delete;

  void OnRowDone(int row, std::u16string_view, const carvelin::RowResult& result) override {
    // A row that succeeds now loses the reason of an earlier run.
    m_list.SetStatusToolTip(row, carvelin::KoreanReason(result.outcome));
    KeepInView(m_list, row + 1);
    QCoreApplication::processEvents();
  }

  bool StopRequested() override { return m_closeRequested; }

  // Files are converted on other threads meanwhile; the window goes on
  // drawing itself.
  void OnWait() override { QCoreApplication::processEvents(); }

  void ShowMessage(std::u16string_view text) override {
    End();
    m_closingMessage.ShowMessage(text);
  }

 private:
  void SetDropsAccepted(bool accepted) {
    m_window.setAcceptDrops(accepted);
    m_list.setAcceptDrops(accepted);
    m_list.viewport()->setAcceptDrops(accepted);
  }

  void End() {
    if (m_running) {
      m_running = false;
      m_inputHold.reset();
      SetDropsAccepted(true);
      QGuiApplication::restoreOverrideCursor();
    }
  }

  QWidget& m_window;
  CFileListCtrl& m_list;
  carvelin::INotifier& m_closingMessage;
  bool& m_running;
  const bool& m_closeRequested;
  std::unique_ptr<InputHold> m_inputHold;
};

}  // namespace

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
      m_jobs(carvelin::UsableProcessorCount()) {
  setObjectName(u"converterDialog"_s);
  setWindowTitle(ApplicationName());
  setFont(DialogFont());
  const DialogUnits units = DialogUnits::FromFont(font());
  setFixedSize(units.MapSize(319, 131));

  m_fileList = new CFileListCtrl(this);
  m_fileList->setObjectName(u"fileList"_s);
  m_fileList->setGeometry(units.MapRect(7, 7, 305, 94));

  struct Button {
    QString objectName;
    QString text;
    QRect geometry;
    void (CConverterDlg::*handler)();
    bool isDefault;
  };
  const Button buttons[] = {
      {u"deleteButton"_s, u"삭제"_s, units.MapRect(135, 106, 38, 18), &CConverterDlg::OnDelete,
       false},
      {u"deleteAllButton"_s, u"전체 삭제"_s, units.MapRect(177, 106, 50, 18),
       &CConverterDlg::OnDeleteAll, false},
      {u"convertButton"_s, u"변환"_s, units.MapRect(231, 106, 38, 18), &CConverterDlg::OnConvert,
       true},
      {u"closeButton"_s, u"닫기"_s, units.MapRect(273, 106, 38, 18), &CConverterDlg::reject, false},
  };
  for (const Button& entry : buttons) {
    auto* button = new QPushButton(entry.text, this);
    button->setObjectName(entry.objectName);
    button->setGeometry(entry.geometry);
    button->setDefault(entry.isDefault);
    connect(button, &QPushButton::clicked, this, entry.handler);
  }

  m_aboutAction = new QAction(AboutItemText(), this);
  m_aboutAction->setObjectName(u"aboutAction"_s);
  connect(m_aboutAction, &QAction::triggered, this, [this] { OnSysCommand(kIdmAboutBox); });
  addAction(m_aboutAction);
  setAcceptDrops(true);

  OnInitDialog();
}

void CConverterDlg::OnInitDialog() {
#ifdef Q_OS_WIN
  // This platform's window menu can be extended: the About item goes there too.
  if (HMENU menu = ::GetSystemMenu(reinterpret_cast<HWND>(winId()), FALSE)) {
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu, MF_STRING, kIdmAboutBox,
                  reinterpret_cast<LPCWSTR>(AboutItemText().utf16()));
  }
#endif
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

void CConverterDlg::OnDelete() { m_fileList->DeleteSelected(); }

void CConverterDlg::OnDeleteAll() { m_fileList->ResetList(); }

void CConverterDlg::OnConvert() {
  m_closeRequested = false;
  {
    BusyRun busy(*this, *m_fileList, *m_notifier, m_running, m_closeRequested);
    carvelin::ConvertOptions options;
    options.jobs = m_jobs;
    carvelin::RunConvert(*m_fileList, busy, carvelin::SystemFileSystem(), options);
  }
  if (m_closeRequested) {
    // Closed during the run: the run has stopped, the window goes without
    // the closing message.
    reject();
  }
}

// During a run a close request only stops it (see OnConvert); the window
// closes once the file in progress is done. Otherwise it closes at once,
// asking nothing.
void CConverterDlg::closeEvent(QCloseEvent* event) {
  if (m_running) {
    m_closeRequested = true;
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void CConverterDlg::OnHelpInfo() { m_runAbout(); }

std::unique_ptr<QMenu> CConverterDlg::CreateContextMenu() {
  auto menu = std::make_unique<QMenu>(this);
  // A menu is a window of its own and would take the toolkit's font.
  menu->setFont(font());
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

#ifdef Q_OS_WIN
bool CConverterDlg::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
  const auto* msg = static_cast<const MSG*>(message);
  if (msg->message == WM_SYSCOMMAND && OnSysCommand(static_cast<unsigned>(msg->wParam))) {
    *result = 0;
    return true;
  }
  return QDialog::nativeEvent(eventType, message, result);
}
#endif
