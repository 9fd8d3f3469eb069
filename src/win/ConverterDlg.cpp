/*
 * Runs a modeless dialog as the program's main window, with a message loop of its own. The
 * object's address travels through WM_INITDIALOG into DWLP_USER, from where DialogProc hands each
 * message to OnMessage and its handlers. The file list and m_run are the shared state: handlers
 * that would change the list or open a box first ask m_run.Running(), and the run reaches the
 * window through the IRunWindow overrides at the end. m_hWnd is set while the dialog is being
 * created and cleared at WM_NCDESTROY, which is also what ends the loop in DoModal.
 */
#include "ConverterDlg.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <windowsx.h>

#include <cstddef>
#include <cwchar>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "AboutDlg.h"
#include "Dpi.h"
#include "MessageBoxNotifier.h"
#include "Resource.h"
#include "SingleWindow.h"
#include "WindowPlacement.h"
#include "batch/ConvertRun.h"
#include "batch/HandOver.h"
#include "batch/OutcomeText.h"
#include "batch/StatusText.h"
#include "platform/PathRules.h"
#include "platform/Processors.h"

namespace {

// IsChild does not count a window as its own child, hence the separate comparison with the dialog
// itself.
bool IsInside(HWND window, HWND dialog) { return window == dialog || IsChild(dialog, window); }

// A failed row's status is drawn in red as well as said in words: the
// usual error red on a light window colour, a lighter one on a dark one.
LRESULT DrawStatus(const CFileListCtrl& list, NMLVCUSTOMDRAW& draw) {
  // The list view asks stage by stage: it reports rows only if the first reply asks for them, and
  // cells only if the row's reply does. Dropping either request would keep the cell stage from
  // being reached.
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      const int row = static_cast<int>(draw.nmcd.dwItemSpec);
      if (draw.iSubItem != carvelin::kColumnStatus ||
          !carvelin::IsFailureStatus(list.CellText(row, carvelin::kColumnStatus))) {
        return CDRF_DODEFAULT;
      }
      const COLORREF window = GetSysColor(COLOR_WINDOW);
      // The weights add up to 1000, so the result stays within 0 to 255. White gives 255 and the
      // dark red; a grey of 32, 32, 32 gives 32, which is below 128, and the lighter red.
      const int lightness =
          (GetRValue(window) * 299 + GetGValue(window) * 587 + GetBValue(window) * 114) / 1000;
      draw.clrText = lightness < 128 ? RGB(0xFF, 0x7B, 0x63) : RGB(0xC0, 0x1C, 0x28);
      // CDRF_NEWFONT makes the control take up the changed text colour.
      return CDRF_NEWFONT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

// The system's dialog for choosing several files, subtitle files shown
// first. A choice of one file gives its path; of more, their folder and then
// each name, all in one buffer.
std::vector<std::u16string> ChooseFilesInDialog(HWND owner, const std::u16string& folder) {
  // The buffer starts with a null because the dialog would otherwise take its content as the file
  // name to begin with.
  std::vector<wchar_t> buffer(1 << 16, L'\0');
  const std::wstring initial(folder.begin(), folder.end());
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  // Each label and its pattern end in a null, and the literal's own terminator adds the second
  // null that closes the list.
  dialog.lpstrFilter = L"자막 파일 (*.smi, *.srt)\0*.smi;*.srt\0모든 파일 (*.*)\0*.*\0";
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = static_cast<DWORD>(buffer.size());
  dialog.lpstrInitialDir = initial.empty() ? nullptr : initial.c_str();
  // OFN_EXPLORER makes the names of a multiple choice null-separated, which the loop below relies
  // on. OFN_NOCHANGEDIR keeps the process's current directory as it was.
  dialog.Flags =
      OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  // A cancelled dialog and a failed one both give an empty list.
  if (!GetOpenFileNameW(&dialog)) return {};
  std::vector<std::u16string> parts;
  // An empty string ends the sequence. The parts "C:\subs", "a.smi" and "b.srt" become two paths,
  // C:\subs\a.smi and C:\subs\b.srt.
  for (const wchar_t* part = buffer.data(); *part != L'\0'; part += std::wcslen(part) + 1) {
    parts.push_back(carvelin::PathToText(part));
  }
  if (parts.size() <= 1) return parts;
  std::u16string base = parts.front();
  if (!carvelin::IsPathSeparator(base.back())) base += u'\\';
  std::vector<std::u16string> files;
  for (std::size_t i = 1; i < parts.size(); ++i) files.push_back(base + parts[i]);
  return files;
}

// Explorer with the file's folder open and the file selected.
void ShowInExplorer(const std::u16string& path) {
  // The quotes keep a path with spaces or commas together as one argument.
  const std::wstring arguments = L"/select,\"" + std::wstring(path.begin(), path.end()) + L"\"";
  ShellExecuteW(nullptr, L"open", L"explorer.exe", arguments.c_str(), nullptr, SW_SHOWNORMAL);
}

// Posted once the window is shown: tells which folders of the command line
// were not listed.
constexpr UINT kWmRefusedFolders = WM_APP + 1;

// The icon is loaded without LR_SHARED, so the caller owns it and must call DestroyIcon. Null when
// loading fails.
HICON LoadMainIcon(int width, int height) {
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME),
                                       IMAGE_ICON, width, height, 0));
}

}  // namespace

// The default file chooser captures this and reads m_hWnd when it is called, since no window
// exists yet here. The icons loaded below serve until SetIcons replaces them with ones for the
// window's DPI.
CConverterDlg::CConverterDlg()
    : m_chooseFiles(
          [this](const std::u16string& folder) { return ChooseFilesInDialog(m_hWnd, folder); }),
      m_openFolder(ShowInExplorer),
      m_jobs(carvelin::UsableProcessorCount()) {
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

// The window goes first: DestroyWindow still sends messages to this object, and the window uses
// the icons until it is gone.
CConverterDlg::~CConverterDlg() {
  if (m_hWnd != nullptr) DestroyWindow(m_hWnd);
  if (m_hIcon != nullptr) DestroyIcon(m_hIcon);
  if (m_hSmallIcon != nullptr) DestroyIcon(m_hSmallIcon);
}

// The paths are stored before the call because WM_INITDIALOG arrives inside CreateDialogParamW,
// and OnInitDialog already needs them.
bool CConverterDlg::Create(const std::vector<std::u16string>& files) {
  m_initialFiles = files;
  m_hWnd = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_CARVELIN_DIALOG),
                              nullptr, &CConverterDlg::DialogProc, reinterpret_cast<LPARAM>(this));
  return m_hWnd != nullptr;
}

int CConverterDlg::DoModal(const std::vector<std::u16string>& files) {
  if (!Create(files)) return -1;
  MSG msg;
  // No quit message is posted when the window closes, so m_hWnd is tested before each wait. The
  // comparison with 0 also ends the loop on WM_QUIT (0) and on an error (-1).
  while (m_hWnd != nullptr && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // The filter has to see a key before IsDialogMessageW, which would turn Escape into an
    // IDCANCEL command.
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

// Only key presses for the dialog or its children are filtered; those for another top-level window
// keep their usual meaning.
bool CConverterDlg::PreTranslateMessage(const MSG& msg) {
  if (m_hWnd == nullptr || msg.message != WM_KEYDOWN || !IsInside(msg.hwnd, m_hWnd)) return false;
  if (msg.wParam == VK_ESCAPE) return true;
  // GetKeyState is negative while a key is held, so these tests mean that Shift and Ctrl are up.
  if (msg.wParam == VK_F1 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0) {
    OnHelpInfo();
    return true;
  }
  // Alt must be up as well, because AltGr can be reported as Ctrl and Alt together.
  if (msg.wParam == 'O' && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_SHIFT) >= 0 &&
      GetKeyState(VK_MENU) >= 0) {
    OnAddFiles();
    return true;
  }
  return false;
}

// A notifier set before Create is kept, as OnInitDialog makes the default one only when there is
// none.
void CConverterDlg::SetNotifier(std::unique_ptr<carvelin::INotifier> notifier) {
  m_notifier = std::move(notifier);
}

INT_PTR CALLBACK CConverterDlg::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<CConverterDlg*>(lParam);
    SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    // CreateDialogParamW has not returned yet, so the handle is stored here for OnInitDialog and
    // all it calls.
    self->m_hWnd = hwnd;
    self->OnInitDialog();
    return TRUE;
  }
  auto* self = reinterpret_cast<CConverterDlg*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  // DWLP_USER is still zero for messages sent before WM_INITDIALOG, such as WM_SETFONT, and zero
  // again after WM_NCDESTROY.
  if (self == nullptr) return FALSE;
  return self->OnMessage(message, wParam, lParam);
}

// The order matters: SetIcons reads m_dpi, the list must be attached before it is reset, and
// ResetList deletes all rows, so the command line's files come after it.
void CConverterDlg::OnInitDialog() {
  if (!m_notifier) m_notifier = std::make_unique<MessageBoxNotifier>(m_hWnd);
  // With FALSE, GetSystemMenu returns this window's own copy of the menu, so the added item
  // appears in no other window.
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
  // The mark is set last, when the list can already take files. Its value is not null because
  // GetPropW returns null for a property that is absent.
  if (!m_handOverName.empty()) {
    SetPropW(m_hWnd, m_handOverName.c_str(), reinterpret_cast<HANDLE>(static_cast<INT_PTR>(1)));
  }
}

// The view covers the sender's bytes by their count, with no terminator needed; they are valid
// only while this message is being handled.
bool CConverterDlg::OnCopyData(const COPYDATASTRUCT& data) {
  if (m_handOverName.empty() || data.dwData != carvelin::win::kHandOverCopyData) return false;
  const std::string_view message(static_cast<const char*>(data.lpData), data.cbData);
  const carvelin::HandOverAnswer answer = carvelin::TakeHandOver(
      message, m_run,
      [this](const std::vector<std::u16string>& paths) { m_fileList.AddPaths(paths); });
  // The window comes forward only if the files were listed. A minimised window is restored first,
  // as it would otherwise stay an icon.
  if (answer == carvelin::HandOverAnswer::kListed) {
    if (IsIconic(m_hWnd)) ShowWindow(m_hWnd, SW_RESTORE);
    SetForegroundWindow(m_hWnd);
  }
  // A dialog procedure's return value only says that a message was handled; the answer the sender
  // receives has to be put in DWLP_MSGRESULT.
  SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, static_cast<LONG_PTR>(answer));
  return true;
}

void CConverterDlg::SetIcons() {
  // The big icon at the system's icon size, the small one at its small
  // size, both at the window's DPI and from icon group 128.
  const int big = carvelin::win::MetricForDpi(SM_CXICON, m_dpi);
  const int small = carvelin::win::MetricForDpi(SM_CXSMICON, m_dpi);
  // The new icon is handed to the window before the old one is destroyed, so the window does not
  // refer to a dead handle. If loading fails, the old icon stays in use.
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
  // Posted because this runs inside WM_INITDIALOG, where a modal message would hold up the
  // creation of the window.
  if (!m_refusedFolders.empty()) PostMessageW(m_hWnd, kWmRefusedFolders, 0, 0);
}

void CConverterDlg::TellRefusedFolders() {
  if (m_refusedFolders.empty()) return;
  std::u16string text = u"폴더는 목록에 넣을 수 없습니다. 폴더 안의 자막 파일을 넣으세요.\n";
  // The exchange empties the member before the message is shown, so a further call while the
  // message is open finds nothing to tell.
  for (const std::u16string& folder : std::exchange(m_refusedFolders, {})) {
    text += u'\n';
    text += folder;
  }
  m_notifier->ShowMessage(text);
}

// ScaleColumns needs the old DPI and SetIcons the new one, so m_dpi changes between them. Going
// from 96 to 144, a column of 200 pixels becomes 300.
void CConverterDlg::OnDpiChanged(UINT dpi) {
  if (dpi == 0 || dpi == m_dpi) return;
  m_fileList.ScaleColumns(m_dpi, dpi);
  m_dpi = dpi;
  SetIcons();
}

INT_PTR CConverterDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // A menu command carries 0 in its high word, the same value as BN_CLICKED, so the context
      // menu's item passes this test along with the buttons.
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
        case IDM_ADD_FILES:
          OnAddFiles();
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
    case WM_CONTEXTMENU:
      // The macros keep the sign: points on a monitor left of or above the primary one are
      // negative, and -1, -1 stands for the keyboard.
      OnContextMenu(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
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
      // A refused drop still has to be freed; otherwise OnDropFiles does so itself.
      if (m_run.Running()) {
        DragFinish(reinterpret_cast<HDROP>(wParam));
      } else {
        m_fileList.OnDropFiles(reinterpret_cast<HDROP>(wParam));
      }
      return TRUE;
    case WM_NOTIFY:
      if (OnNotify(*reinterpret_cast<const NMHDR*>(lParam))) return TRUE;
      return FALSE;
    case WM_COPYDATA:
      return OnCopyData(*reinterpret_cast<const COPYDATASTRUCT*>(lParam)) ? TRUE : FALSE;
    // The last message of the window. The property is removed while the handle is still valid, and
    // DWLP_USER is cleared so that nothing reaches this object through it afterwards.
    case WM_NCDESTROY:
      if (!m_handOverName.empty()) RemovePropW(m_hWnd, m_handOverName.c_str());
      SetWindowLongPtrW(m_hWnd, DWLP_USER, 0);
      m_hWnd = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

// Every notification structure used here begins with an NMHDR, so the header may be cast to the
// larger type once its code is known.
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
      // Item index -1 applies the state to all rows in one message; stateMask limits the change to
      // the selection.
      SendMessageW(m_fileList.Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                   reinterpret_cast<LPARAM>(&all));
      return true;
    }
    return false;
  }
  if (header.code == NM_DBLCLK) {
    // iItem is -1 when the double-click hit no row; OnOpenFolder ignores that.
    OnOpenFolder(reinterpret_cast<const NMITEMACTIVATE&>(header).iItem);
    return true;
  }
  if (header.code == NM_CUSTOMDRAW) {
    auto& draw = const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(header));
    SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, DrawStatus(m_fileList, draw));
    return true;
  }
  if (header.code == LVN_GETINFOTIPW) {
    // The reason a row failed; nothing for a row without one.
    auto& tip = const_cast<NMLVGETINFOTIPW&>(reinterpret_cast<const NMLVGETINFOTIPW&>(header));
    const std::u16string text = m_fileList.RowToolTip(tip.iItem);
    if (tip.pszText != nullptr && tip.cchTextMax > 0) {
      // One place is kept for the terminator: with room for 256, a reason of 300 characters is cut
      // to 255.
      const std::size_t room = static_cast<std::size_t>(tip.cchTextMax) - 1;
      const std::size_t n = text.size() < room ? text.size() : room;
      std::wmemcpy(tip.pszText, reinterpret_cast<const wchar_t*>(text.data()), n);
      tip.pszText[n] = L'\0';
    }
    return true;
  }
  return false;
}

// Has no Running() test of its own, so turning down a second call during a run is left to m_run.
void CConverterDlg::OnConvert() {
  carvelin::ConvertOptions options;
  options.jobs = m_jobs;
  m_run.Convert(m_fileList, *m_notifier, carvelin::SystemFileSystem(), options);
}

// The button is disabled during a run, but the Delete key in the list also leads here, so the test
// is needed.
void CConverterDlg::OnDelete() {
  if (!m_run.Running()) m_fileList.DeleteSelected();
}

void CConverterDlg::OnDeleteAll() {
  if (!m_run.Running()) m_fileList.ResetList();
}

void CConverterDlg::OnAddFiles() {
  if (m_run.Running()) return;
  const std::vector<std::u16string> chosen = m_chooseFiles(m_lastFolder);
  if (chosen.empty()) return;
  const std::size_t separator = carvelin::LastPathSeparator(chosen.front());
  if (separator != std::u16string::npos) m_lastFolder = chosen.front().substr(0, separator + 1);
  m_fileList.AddPaths(chosen);
}

// CellText returns the full folder even where the list shows it shortened. The two texts are
// joined as they stand, so the folder's has to end in a separator.
void CConverterDlg::OnOpenFolder(int row) {
  if (m_run.Running() || row < 0 || row >= m_fileList.RowCount()) return;
  m_openFolder(m_fileList.CellText(row, carvelin::kColumnFolder) +
               m_fileList.CellText(row, carvelin::kColumnName));
}

void CConverterDlg::OnContextMenu(int x, int y) {
  if (m_run.Running()) return;
  wchar_t text[64] = {};
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  if (LoadStringW(GetModuleHandleW(nullptr), IDS_ADD_FILES, text, 64) > 0) {
    AppendMenuW(menu, MF_STRING, IDM_ADD_FILES, text);
  }
  if (x == -1 && y == -1) {
    // From the keyboard (Shift+F10, the menu key): at the window's middle.
    RECT frame{};
    GetWindowRect(m_hWnd, &frame);
    x = (frame.left + frame.right) / 2;
    y = (frame.top + frame.bottom) / 2;
  }
  // The chosen item comes back as WM_COMMAND.
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 0, m_hWnd, nullptr);
  // The menu is attached to no window, so nothing else would free it.
  DestroyMenu(menu);
}

// F1, WM_HELP and the system menu all come through here. The box runs a message loop of its own,
// which would deliver the input that a run keeps waiting.
void CConverterDlg::OnHelpInfo() {
  if (!m_run.Running()) CAboutDlg::DoModal(m_hWnd);
}

// Windows uses the low four bits of a system command itself, so they are masked off. The result is
// true even during a run, when OnHelpInfo opens nothing.
bool CConverterDlg::OnSysCommand(UINT id) {
  if ((id & 0xFFF0u) != kIdmAboutBox) return false;
  OnHelpInfo();
  return true;
}

// Does not destroy the window itself; m_run decides when, and has CloseWindow for it.
void CConverterDlg::Close() { m_run.RequestClose(); }

void CConverterDlg::CloseWindow() {
  if (m_hWnd != nullptr) DestroyWindow(m_hWnd);
}

// The busy cursor, drops refused and the buttons that would change the list
// or start a run shown disabled; the focus comes back where it was.
void CConverterDlg::ShowBusy(bool busy) {
  if (busy) {
    // The focus is noted before the buttons are disabled, since one of them may hold it.
    m_focusBeforeRun = GetFocus();
    m_cursorBeforeRun = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  } else {
    SetCursor(m_cursorBeforeRun != nullptr ? m_cursorBeforeRun : LoadCursorW(nullptr, IDC_ARROW));
  }
  m_fileList.SetAcceptDrops(!busy);
  for (const int id : {IDC_DELETE, IDC_DELETE_ALL, IDC_CONVERT}) {
    EnableWindow(GetDlgItem(m_hWnd, id), busy ? FALSE : TRUE);
  }
  // The buttons are enabled again by now, as a disabled control cannot take the focus.
  // WM_NEXTDLGCTL is used because it also keeps the dialog's default button right, which SetFocus
  // does not.
  if (!busy && m_focusBeforeRun != nullptr && IsWindow(m_focusBeforeRun)) {
    SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_focusBeforeRun), TRUE);
  }
}

void CConverterDlg::ShowRowDone(int row, const carvelin::FileOutcome& outcome) {
  // A row that succeeds now loses the reason of an earlier run.
  m_fileList.SetRowToolTip(row, carvelin::KoreanReason(outcome));
}

void CConverterDlg::KeepRowInView(int row) { m_fileList.KeepInView(row); }

void CConverterDlg::HandlePendingEvents() {
  // Painting, the frame (moving, minimising, the close box), the system
  // keys (Alt+F4), a posted close and the Close button's own mouse and
  // keys. Clicks and keys elsewhere in the window wait in the queue. The
  // count bounds a window that would never stop painting.
  const HWND closeButton = GetDlgItem(m_hWnd, IDCANCEL);
  MSG msg;
  for (int handled = 0; handled < 1000; ++handled) {
    // The first kind found ends the chain, so each round removes one message and painting comes
    // first. The button is tested for null because a null window would let PeekMessageW take mouse
    // and key input from every window of the thread.
    if (!PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE) &&
        !PeekMessageW(&msg, nullptr, WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK, PM_REMOVE) &&
        !PeekMessageW(&msg, nullptr, WM_SYSKEYDOWN, WM_SYSDEADCHAR, PM_REMOVE) &&
        !PeekMessageW(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE) &&
        !(closeButton != nullptr &&
          (PeekMessageW(&msg, closeButton, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE) ||
           PeekMessageW(&msg, closeButton, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)))) {
      return;
    }
    // An earlier round may have destroyed the window, so m_hWnd is tested each time. The dialog
    // manager gets the Close button's messages first, for keys such as Tab and Enter.
    if (m_hWnd != nullptr && msg.hwnd == closeButton && IsDialogMessageW(m_hWnd, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}
