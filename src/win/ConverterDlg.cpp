#include "ConverterDlg.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cwchar>
#include <utility>

#include "AboutDlg.h"
#include "Dpi.h"
#include "MessageBoxNotifier.h"
#include "Resource.h"
#include "WindowPlacement.h"
#include "batch/ConvertRun.h"
#include "batch/OutcomeText.h"
#include "batch/RunView.h"
#include "platform/Processors.h"

namespace {

bool IsInside(HWND window, HWND dialog) { return window == dialog || IsChild(dialog, window); }

// Posted once the window is shown: tells which folders of the command line
// were not listed.
constexpr UINT kWmRefusedFolders = WM_APP + 1;

HICON LoadMainIcon(int width, int height) {
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME),
                                       IMAGE_ICON, width, height, 0));
}

}  // namespace

// A Convert run as the window follows it: the busy cursor, each row drawn
// the moment its file is done, a failed row with its reason as its tooltip,
// and the row at work kept in view. Between two files the window handles
// what keeps it alive (painting, its frame, a close); a close stops the run
// before the next file, without the closing message.
class BusyRun final : public carvelin::IRunObserver {
 public:
  explicit BusyRun(CConverterDlg& dialog)
      : m_dialog(dialog), m_oldCursor(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {
    m_dialog.m_running = true;
    m_dialog.m_fileList.KeepInView(carvelin::RowToKeepInView(0, m_dialog.m_fileList.RowCount()));
  }
  ~BusyRun() override { End(); }
  BusyRun(const BusyRun&) = delete;
  BusyRun& operator=(const BusyRun&) = delete;

  void OnRowDone(int row, std::u16string_view, const carvelin::RowResult& result) override {
    CFileListCtrl& list = m_dialog.m_fileList;
    // A row that succeeds now loses the reason of an earlier run.
    list.SetRowToolTip(row, carvelin::KoreanReason(result.outcome));
    list.KeepInView(carvelin::RowToKeepInView(row + 1, list.RowCount()));
    m_dialog.PumpDuringRun();
  }

  bool StopRequested() override { return m_dialog.m_closeRequested; }

  // While files are converted side by side and none is done yet.
  void OnWait() override { m_dialog.PumpDuringRun(); }

  void ShowMessage(std::u16string_view text) override {
    End();
    m_dialog.m_notifier->ShowMessage(text);
  }

 private:
  void End() {
    if (m_busy) {
      m_busy = false;
      m_dialog.m_running = false;
      SetCursor(m_oldCursor != nullptr ? m_oldCursor : LoadCursorW(nullptr, IDC_ARROW));
    }
  }

  CConverterDlg& m_dialog;
  HCURSOR m_oldCursor;
  bool m_busy = true;
};

CConverterDlg::CConverterDlg() : m_jobs(carvelin::UsableProcessorCount()) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // The big icon at the system's icon size, the small one at its small
  // size, both from icon group 128.
  m_hIcon =
      static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                    GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  m_hSmallIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME),
                                               IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), 0));
}

CConverterDlg::~CConverterDlg() {
  if (m_hWnd != nullptr) DestroyWindow(m_hWnd);
  if (m_hIcon != nullptr) DestroyIcon(m_hIcon);
  if (m_hSmallIcon != nullptr) DestroyIcon(m_hSmallIcon);
}

bool CConverterDlg::Create(const std::vector<std::u16string>& files) {
  m_initialFiles = files;
  m_hWnd = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_CARVELIN_DIALOG),
                              nullptr, &CConverterDlg::DialogProc, reinterpret_cast<LPARAM>(this));
  return m_hWnd != nullptr;
}

int CConverterDlg::DoModal(const std::vector<std::u16string>& files) {
  if (!Create(files)) return -1;
  MSG msg;
  while (m_hWnd != nullptr && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (PreTranslateMessage(msg)) continue;
    if (m_hWnd != nullptr && IsDialogMessageW(m_hWnd, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

void CConverterDlg::PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (PreTranslateMessage(msg)) continue;
    if (m_hWnd != nullptr && IsDialogMessageW(m_hWnd, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

bool CConverterDlg::PreTranslateMessage(const MSG& msg) {
  if (m_hWnd == nullptr || msg.message != WM_KEYDOWN || !IsInside(msg.hwnd, m_hWnd)) return false;
  if (msg.wParam == VK_ESCAPE) return true;
  if (msg.wParam == VK_F1 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0) {
    OnHelpInfo();
    return true;
  }
  return false;
}

void CConverterDlg::SetNotifier(std::unique_ptr<carvelin::INotifier> notifier) {
  m_notifier = std::move(notifier);
}

INT_PTR CALLBACK CConverterDlg::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<CConverterDlg*>(lParam);
    SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    self->m_hWnd = hwnd;
    self->OnInitDialog();
    return TRUE;
  }
  auto* self = reinterpret_cast<CConverterDlg*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  if (self == nullptr) return FALSE;
  return self->OnMessage(message, wParam, lParam);
}

void CConverterDlg::OnInitDialog() {
  if (!m_notifier) m_notifier = std::make_unique<MessageBoxNotifier>(m_hWnd);
  if (HMENU menu = GetSystemMenu(m_hWnd, FALSE)) {
    wchar_t text[64] = {};
    if (LoadStringW(GetModuleHandleW(nullptr), IDS_ABOUTBOX, text, 64) > 0) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      AppendMenuW(menu, MF_STRING, kIdmAboutBox, text);
    }
  }
  m_dpi = carvelin::win::WindowDpi(m_hWnd);
  SetIcons();
  m_fileList.Attach(GetDlgItem(m_hWnd, IDC_FILE_LIST));
  m_fileList.ResetList();
  // Drops anywhere on the window reach the list.
  DragAcceptFiles(m_hWnd, TRUE);
  carvelin::win::CentreWindow(m_hWnd);
  AddCommandLine(std::exchange(m_initialFiles, {}));
}

void CConverterDlg::SetIcons() {
  // The big icon at the system's icon size, the small one at its small
  // size, both at the window's DPI and from icon group 128.
  const int big = carvelin::win::MetricForDpi(SM_CXICON, m_dpi);
  const int small = carvelin::win::MetricForDpi(SM_CXSMICON, m_dpi);
  if (HICON icon = LoadMainIcon(big, big)) {
    SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    if (m_hIcon != nullptr) DestroyIcon(m_hIcon);
    m_hIcon = icon;
  }
  if (HICON icon = LoadMainIcon(small, small)) {
    SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    if (m_hSmallIcon != nullptr) DestroyIcon(m_hSmallIcon);
    m_hSmallIcon = icon;
  }
}

void CConverterDlg::AddCommandLine(const std::vector<std::u16string>& paths) {
  // A folder is not listed, as a dropped one is not; unlike a drop, which
  // the user sees go nowhere, the command line hears why.
  std::vector<std::u16string> files;
  m_refusedFolders.clear();
  for (const std::u16string& path : paths) {
    if (carvelin::SystemFileSystem().IsFolder(path)) {
      m_refusedFolders.push_back(path);
    } else {
      files.push_back(path);
    }
  }
  m_fileList.AddPaths(files);
  if (!m_refusedFolders.empty()) PostMessageW(m_hWnd, kWmRefusedFolders, 0, 0);
}

void CConverterDlg::TellRefusedFolders() {
  if (m_refusedFolders.empty()) return;
  std::u16string text = u"폴더는 목록에 넣을 수 없습니다. 폴더 안의 자막 파일을 넣으세요.\n";
  for (const std::u16string& folder : std::exchange(m_refusedFolders, {})) {
    text += u'\n';
    text += folder;
  }
  m_notifier->ShowMessage(text);
}

void CConverterDlg::OnDpiChanged(UINT dpi) {
  if (dpi == 0 || dpi == m_dpi) return;
  m_fileList.ScaleColumns(m_dpi, dpi);
  m_dpi = dpi;
  SetIcons();
}

INT_PTR CConverterDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wParam)) {
        case IDC_CONVERT:
          OnConvert();
          return TRUE;
        case IDC_DELETE:
          OnDelete();
          return TRUE;
        case IDC_DELETE_ALL:
          OnDeleteAll();
          return TRUE;
        case IDCANCEL:
          Close();
          return TRUE;
        default:
          return FALSE;
      }
    case WM_CLOSE:
      Close();
      return TRUE;
    case WM_SYSCOMMAND:
      if (OnSysCommand(static_cast<UINT>(wParam))) {
        SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, 0);
        return TRUE;
      }
      return FALSE;
    case WM_HELP:
      OnHelpInfo();
      return TRUE;
    case kWmRefusedFolders:
      TellRefusedFolders();
      return TRUE;
    case WM_DPICHANGED:
      // The columns and icons follow the new scale; the dialog manager then
      // moves the window to the rectangle the system suggests and lays
      // its controls out at the new font.
      OnDpiChanged(HIWORD(wParam));
      m_fileList.ShowFolders();
      return FALSE;
    case WM_DROPFILES:
      if (m_running) {
        DragFinish(reinterpret_cast<HDROP>(wParam));
      } else {
        m_fileList.OnDropFiles(reinterpret_cast<HDROP>(wParam));
      }
      return TRUE;
    case WM_NOTIFY:
      if (OnNotify(*reinterpret_cast<const NMHDR*>(lParam))) return TRUE;
      return FALSE;
    case WM_NCDESTROY:
      SetWindowLongPtrW(m_hWnd, DWLP_USER, 0);
      m_hWnd = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

bool CConverterDlg::OnNotify(const NMHDR& header) {
  if (header.idFrom != IDC_FILE_LIST) return false;
  if (header.code == LVN_KEYDOWN) {
    const auto& key = reinterpret_cast<const NMLVKEYDOWN&>(header);
    if (key.wVKey == VK_DELETE) {
      OnDelete();
      return true;
    }
    if (key.wVKey == 'A' && GetKeyState(VK_CONTROL) < 0) {
      LVITEMW all{};
      all.stateMask = LVIS_SELECTED;
      all.state = LVIS_SELECTED;
      SendMessageW(m_fileList.Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                   reinterpret_cast<LPARAM>(&all));
      return true;
    }
    return false;
  }
  if (header.code == LVN_GETINFOTIPW) {
    // The reason a row failed; nothing for a row without one.
    auto& tip = const_cast<NMLVGETINFOTIPW&>(reinterpret_cast<const NMLVGETINFOTIPW&>(header));
    const std::u16string text = m_fileList.RowToolTip(tip.iItem);
    if (tip.pszText != nullptr && tip.cchTextMax > 0) {
      const std::size_t room = static_cast<std::size_t>(tip.cchTextMax) - 1;
      const std::size_t n = text.size() < room ? text.size() : room;
      std::wmemcpy(tip.pszText, reinterpret_cast<const wchar_t*>(text.data()), n);
      tip.pszText[n] = L'\0';
    }
    return true;
  }
  return false;
}

void CConverterDlg::OnConvert() {
  if (m_running) return;
  m_fileList.SetAcceptDrops(false);
  {
    BusyRun busy(*this);
    carvelin::ConvertOptions options;
    options.jobs = m_jobs;
    carvelin::RunConvert(m_fileList, busy, carvelin::SystemFileSystem(), options);
  }
  m_fileList.SetAcceptDrops(true);
  if (m_closeRequested) Close();
}

void CConverterDlg::OnDelete() {
  if (!m_running) m_fileList.DeleteSelected();
}

void CConverterDlg::OnDeleteAll() {
  if (!m_running) m_fileList.ResetList();
}

void CConverterDlg::OnHelpInfo() {
  if (!m_running) CAboutDlg::DoModal(m_hWnd);
}

bool CConverterDlg::OnSysCommand(UINT id) {
  if ((id & 0xFFF0u) != kIdmAboutBox) return false;
  OnHelpInfo();
  return true;
}

void CConverterDlg::Close() {
  if (m_running) {
    m_closeRequested = true;
    return;
  }
  if (m_hWnd != nullptr) DestroyWindow(m_hWnd);
}

void CConverterDlg::PumpDuringRun() {
  // Painting, the frame (moving, minimising, the close box), the system
  // keys (Alt+F4) and a posted close. Clicks and keys in the window wait in
  // the queue. The count bounds a window that would never stop painting.
  MSG msg;
  for (int handled = 0; handled < 1000; ++handled) {
    if (!PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE) &&
        !PeekMessageW(&msg, nullptr, WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK, PM_REMOVE) &&
        !PeekMessageW(&msg, nullptr, WM_SYSKEYDOWN, WM_SYSDEADCHAR, PM_REMOVE) &&
        !PeekMessageW(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE)) {
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}
