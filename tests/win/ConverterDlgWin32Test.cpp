// The Windows window driven as a user drives it, through window messages:
// the dialog from its template, files brought in through the drop entry and
// through a real HDROP, the buttons pressed with BM_CLICK, the list read
// back with LVM_GETITEMTEXTW, Escape, F1 and the system-menu item, and the
// closing message answered through the notifier seam.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AboutDlg.h"
#include "ConverterDlg.h"
#include "Dpi.h"
#include "MiddleElision.h"
#include "OnFirstStatus_win32.h"
#include "Resource.h"
#include "batch/RowStore.h"
#include "batch/StatusText.h"
#include "cli/CliFixtures.h"
#include "platform/PathRules.h"
#include "support/ShellShortcut_win32.h"
#include "support/TempFolder.h"

namespace {

using carvelin::testing::OnFirstStatus;

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::wstring>>;

std::u16string Text(const fs::path& path) { return carvelin::PathToText(path.native()); }

class RecordingNotifier final : public carvelin::INotifier {
 public:
  explicit RecordingNotifier(std::vector<std::u16string>& shown) : m_shown(shown) {}
  void ShowMessage(std::u16string_view text) override { m_shown.emplace_back(text); }

 private:
  std::vector<std::u16string>& m_shown;
};

// The list's rows: each cell's text (a folder whole, as it was set).
Rows ListRows(CFileListCtrl& files) {
  Rows rows;
  for (int row = 0; row < files.RowCount(); ++row) {
    std::vector<std::wstring> cells;
    for (int column = 0; column < 3; ++column) {
      const std::u16string text = files.CellText(row, column);
      cells.emplace_back(text.begin(), text.end());
    }
    rows.push_back(cells);
  }
  return rows;
}

// The list's cells as a user sees them, read with the list view's own
// messages.
Rows ShownRows(HWND list) {
  Rows rows;
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    std::vector<std::wstring> cells;
    for (int column = 0; column < 3; ++column) {
      wchar_t buffer[512] = {};
      LVITEMW item{};
      item.iSubItem = column;
      item.pszText = buffer;
      item.cchTextMax = 512;
      SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&item));
      cells.emplace_back(buffer);
    }
    rows.push_back(cells);
  }
  return rows;
}

std::wstring WindowText(HWND hwnd) {
  wchar_t buffer[256] = {};
  GetWindowTextW(hwnd, buffer, 256);
  return buffer;
}

// A drop as the shell makes it: a DROPFILES block and the UTF-16 names,
// each ending in a zero, the list in two.
HDROP MakeDrop(const std::vector<std::wstring>& names) {
  std::size_t units = 1;
  for (const std::wstring& name : names) units += name.size() + 1;
  const HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + units * sizeof(wchar_t));
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  auto* text = reinterpret_cast<wchar_t*>(header + 1);
  for (const std::wstring& name : names) {
    std::memcpy(text, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    text += name.size() + 1;
  }
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

void Select(HWND list, std::initializer_list<int> rows) {
  for (const int row : rows) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  }
}

// Counts the About boxes that open on this thread and closes each with OK
// as soon as it has been made, so that its modal loop returns.
class AboutBoxWatch {
 public:
  AboutBoxWatch() {
    s_opened = 0;
    m_hook = SetWindowsHookExW(WH_CBT, &AboutBoxWatch::Hook, nullptr, GetCurrentThreadId());
  }
  ~AboutBoxWatch() { UnhookWindowsHookEx(m_hook); }
  AboutBoxWatch(const AboutBoxWatch&) = delete;
  AboutBoxWatch& operator=(const AboutBoxWatch&) = delete;
  int Opened() const { return s_opened; }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
      const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
      const wchar_t* name = create->lpcs->lpszName;
      if (create->lpcs->hwndParent != nullptr && !IS_INTRESOURCE(name) && name != nullptr &&
          std::wstring(name) == L"Carvelin 정보") {
        ++s_opened;
        s_box = reinterpret_cast<HWND>(wParam);
        // Once the box is set up and its loop runs: what it shows, then OK.
        SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &AboutBoxWatch::Look);
      }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  static void CALLBACK Look(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (s_box == nullptr) return;
    s_texts.clear();
    for (HWND child = GetWindow(s_box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      s_texts.push_back(WindowText(child));
    }
    GetWindowRect(s_box, &s_rect);
    PostMessageW(std::exchange(s_box, nullptr), WM_COMMAND, IDOK, 0);
  }

 public:
  // The texts of the last box's controls and where it was, as it showed.
  static inline std::vector<std::wstring> s_texts;
  static inline RECT s_rect{};

 private:
  static inline int s_opened = 0;
  static inline HWND s_box = nullptr;
  HHOOK m_hook;
};

class ConverterDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog.SetNotifier(std::make_unique<RecordingNotifier>(shown));
    ASSERT_TRUE(dialog.Create());
    list = GetDlgItem(dialog.Handle(), IDC_FILE_LIST);
  }

  void Click(int id) {
    SendMessageW(GetDlgItem(dialog.Handle(), id), BM_CLICK, 0, 0);
    dialog.PumpMessages();
  }

  void Key(WPARAM key) {
    SetFocus(list);
    PostMessageW(list, WM_KEYDOWN, key, 1);
    PostMessageW(list, WM_KEYUP, key, 0xC0000001);
    dialog.PumpMessages();
  }

  std::vector<std::u16string> shown;
  CConverterDlg dialog;
  HWND list = nullptr;
};

TEST_F(ConverterDlgTest, TemplateAndReport) {
  const HWND dlg = dialog.Handle();
  EXPECT_EQ(WindowText(dlg), L"Carvelin");
  const LONG_PTR style = GetWindowLongPtrW(dlg, GWL_STYLE);
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME),
            WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
  EXPECT_NE(GetWindowLongPtrW(dlg, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);

  // The controls in tab order, the hidden OK button never usable.
  struct Control {
    int id;
    const wchar_t* text;
  };
  const Control controls[] = {{IDC_DELETE, L"삭제"},
                              {IDC_DELETE_ALL, L"전체 삭제"},
                              {IDC_CONVERT, L"변환"},
                              {IDCANCEL, L"닫기"}};
  HWND previous = list;
  for (const Control& c : controls) {
    const HWND button = GetDlgItem(dlg, c.id);
    EXPECT_EQ(WindowText(button), c.text);
    EXPECT_EQ(GetNextDlgTabItem(dlg, previous, FALSE), button) << c.id;
    previous = button;
  }
  EXPECT_EQ(SendMessageW(dlg, DM_GETDEFID, 0, 0), MAKELRESULT(IDC_CONVERT, DC_HASDEFID));
  const HWND ok = GetDlgItem(dlg, IDOK);
  EXPECT_FALSE(IsWindowVisible(ok));
  EXPECT_FALSE(IsWindowEnabled(ok));

  // The report: three columns, selection shown always, whole rows.
  EXPECT_EQ(GetWindowLongPtrW(list, GWL_STYLE) & (LVS_TYPEMASK | LVS_SHOWSELALWAYS),
            LVS_REPORT | LVS_SHOWSELALWAYS);
  EXPECT_NE(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT, 0);
  // The columns fill the list at its font and DPI, the status wide enough
  // for its longest text, name and folder sharing the rest as 220 to 200.
  const wchar_t* const columns[] = {L"파일명", L"경로", L"진행"};
  int widths[3] = {};
  for (int i = 0; i < 3; ++i) {
    wchar_t header[32] = {};
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = header;
    column.cchTextMax = 32;
    ASSERT_TRUE(SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(i),
                             reinterpret_cast<LPARAM>(&column)));
    EXPECT_EQ(std::wstring(header), columns[i]);
    widths[i] = column.cx;
  }
  RECT client{};
  GetClientRect(list, &client);
  const int widest = static_cast<int>(
      SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(L"재기록성공")));
  EXPECT_GE(widths[2], widest + 12);
  EXPECT_LE(widths[0] + widths[1] + widths[2], client.right);
  EXPECT_GE(widths[0] + widths[1] + widths[2], client.right - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_NEAR(widths[0] * 200.0 / widths[1], 220.0, 3.0);
  EXPECT_NE(GetWindowLongPtrW(list, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);

  // The About item on the system menu, and the window's icons.
  const HMENU menu = GetSystemMenu(dlg, FALSE);
  wchar_t item[64] = {};
  GetMenuStringW(menu, CConverterDlg::kIdmAboutBox, item, 64, MF_BYCOMMAND);
  EXPECT_EQ(std::wstring(item), L"Carvelin 정보(&A)...");
  EXPECT_NE(SendMessageW(dlg, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(SendMessageW(dlg, WM_GETICON, ICON_SMALL, 0), 0);
  // The icon group holds a picture of its own for each size a scaled
  // display asks for, up to 256 pixels.
  const auto group = static_cast<const BYTE*>(LockResource(LoadResource(
      nullptr, FindResourceW(nullptr, MAKEINTRESOURCEW(IDR_MAINFRAME), RT_GROUP_ICON))));
  ASSERT_NE(group, nullptr);
  // The group's entries: three words, then 14 bytes each, width first
  // (0 for 256).
  std::vector<int> sizes;
  const int count = group[4] | (group[5] << 8);
  for (int i = 0; i < count; ++i) {
    const int width = group[6 + 14 * i];
    sizes.push_back(width == 0 ? 256 : width);
  }
  for (const int size : {16, 20, 24, 32, 40, 48, 64, 96, 128, 256}) {
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), size), sizes.end()) << size;
  }
  // The largest as Windows loads it for a 256-pixel view.
  const auto large = static_cast<HICON>(LoadImageW(
      GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, 256, 256, 0));
  ASSERT_NE(large, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(large, &info));
  BITMAP bitmap{};
  GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
  EXPECT_EQ(bitmap.bmWidth, 256);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  DestroyIcon(large);
}

// The drop entry and a real drop both bring files in: shortcuts resolved,
// other kinds of file and files listed already (in any case) passed over.
TEST_F(ConverterDlgTest, DroppedFilesAreListed) {
  dialog.FileList().AddPaths(
      {u"C:\\subs\\a.srt", u"C:\\subs\\notes.txt", u"C:/subs/b.smi", u"c:\\SUBS\\A.SRT"});
  PostMessageW(list, WM_DROPFILES,
               reinterpret_cast<WPARAM>(MakeDrop(
                   {L"D:\\드라마\\봄날 01화.smi", L"C:\\subs\\a.srt", L"D:\\x.txt", L"D:\\e.srt"})),
               0);
  dialog.PumpMessages();
  // A drop on the window outside the list reaches the list too.
  PostMessageW(dialog.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({L"E:\\f.SMI"})),
               0);
  dialog.PumpMessages();
  EXPECT_EQ(ListRows(dialog.FileList()), (Rows{{L"a.srt", L"C:\\subs\\", L""},
                                               {L"b.smi", L"C:/subs/", L""},
                                               {L"봄날 01화.smi", L"D:\\드라마\\", L""},
                                               {L"e.srt", L"D:\\", L""},
                                               {L"f.SMI", L"E:\\", L""}}));
}

// A dropped shortcut lists its target, not itself.
TEST_F(ConverterDlgTest, DroppedShortcutListsItsTarget) {
  carvelin::testing::TempFolder folder;
  const fs::path movie = folder.Write("movie.srt", carvelin::testing::kSrtWithCue);
  ASSERT_TRUE(carvelin::testing::MakeShellShortcut(folder / "movie.lnk", movie));
  PostMessageW(list, WM_DROPFILES,
               reinterpret_cast<WPARAM>(MakeDrop({(folder / "movie.lnk").wstring()})), 0);
  dialog.PumpMessages();
  EXPECT_EQ(ListRows(dialog.FileList()),
            (Rows{{L"movie.srt", folder.Path().wstring() + L"\\", L""}}));
}

TEST_F(ConverterDlgTest, ButtonsConvertAndDelete) {
  carvelin::testing::TempFolder folder;
  folder.Write("good.srt", carvelin::testing::kSrtWithCue);
  folder.Write("nocue.srt", carvelin::testing::kSrtWithoutCue);
  folder.Write("two.smi", carvelin::testing::kSamiTwoClasses);
  dialog.FileList().AddPaths(
      {Text(folder / "good.srt"), Text(folder / "nocue.srt"), Text(folder / "two.smi")});

  Click(IDC_CONVERT);
  const std::wstring dir = folder.Path().wstring() + L"\\";
  EXPECT_EQ(ListRows(dialog.FileList()), (Rows{{L"good.srt", dir, L"재기록성공"},
                                               {L"nocue.srt", dir, L"재기록실패"},
                                               {L"two.smi", dir, L"변환성공"}}));
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"작업 완료"}));
  EXPECT_TRUE(folder.Read("good.UTF8.srt").has_value());
  EXPECT_TRUE(folder.Read("two.KRCC.srt").has_value());

  // The reason of the failed row is its tooltip, asked of the dialog as the
  // list asks.
  for (const int row : {0, 1}) {
    wchar_t tip[128] = L"?";
    NMLVGETINFOTIPW ask{};
    ask.hdr = {list, IDC_FILE_LIST, LVN_GETINFOTIPW};
    ask.pszText = tip;
    ask.cchTextMax = 128;
    ask.iItem = row;
    SendMessageW(dialog.Handle(), WM_NOTIFY, IDC_FILE_LIST, reinterpret_cast<LPARAM>(&ask));
    EXPECT_EQ(std::wstring(tip), row == 0 ? L"" : L"자막 큐가 없습니다");
  }
  // The failed row's status, and only it, is drawn in red.
  const auto draw = [&](DWORD stage, int row, int column, COLORREF& text) {
    NMLVCUSTOMDRAW ask{};
    ask.nmcd.hdr = {list, IDC_FILE_LIST, static_cast<UINT>(NM_CUSTOMDRAW)};
    ask.nmcd.dwDrawStage = stage;
    ask.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
    ask.iSubItem = column;
    ask.clrText = CLR_DEFAULT;
    const LRESULT result =
        SendMessageW(dialog.Handle(), WM_NOTIFY, IDC_FILE_LIST, reinterpret_cast<LPARAM>(&ask));
    text = ask.clrText;
    return result;
  };
  COLORREF text = 0;
  EXPECT_EQ(draw(CDDS_PREPAINT, 0, 0, text), CDRF_NOTIFYITEMDRAW);
  EXPECT_EQ(draw(CDDS_ITEMPREPAINT, 1, 0, text), CDRF_NOTIFYSUBITEMDRAW);
  EXPECT_EQ(draw(CDDS_ITEMPREPAINT | CDDS_SUBITEM, 1, 2, text), CDRF_NEWFONT);
  EXPECT_GT(GetRValue(text), GetGValue(text) + 80);
  for (const auto& [row, column] : {std::pair{0, 2}, std::pair{1, 0}, std::pair{2, 2}}) {
    EXPECT_EQ(draw(CDDS_ITEMPREPAINT | CDDS_SUBITEM, row, column, text), CDRF_DODEFAULT);
    EXPECT_EQ(text, CLR_DEFAULT);
  }

  Select(list, {0, 2});
  Click(IDC_DELETE);
  EXPECT_EQ(ListRows(dialog.FileList()), (Rows{{L"nocue.srt", dir, L"재기록실패"}}));
  dialog.FileList().AddPaths({Text(folder / "good.srt")});
  // The Delete key in the list deletes the selection too; Ctrl+A selects
  // every row.
  Select(list, {1});
  Key(VK_DELETE);
  EXPECT_EQ(ListRows(dialog.FileList()), (Rows{{L"nocue.srt", dir, L"재기록실패"}}));
  dialog.FileList().AddPaths({Text(folder / "good.srt")});
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  Key('A');
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  EXPECT_EQ(dialog.FileList().SelectedRows(), (std::vector<int>{0, 1}));
  Click(IDC_DELETE_ALL);
  EXPECT_EQ(ListRows(dialog.FileList()), Rows{});
  EXPECT_EQ(shown.size(), 1u);

  // An empty list still ends its run with the closing message.
  Click(IDC_CONVERT);
  EXPECT_EQ(shown.size(), 2u);
}

// Ctrl+O and the context menu's command ask for files, starting where the
// last choice was made; the chosen files enter the list as dropped files do
// (another kind of file, or one listed already in any case of letters, is
// passed over). A cancelled choice changes nothing.
TEST_F(ConverterDlgTest, CtrlOAndTheMenuCommandAddFilesAsDropped) {
  std::vector<std::u16string> asked;
  std::vector<std::vector<std::u16string>> answers{
      {u"C:\\s\\a.smi", u"C:\\s\\notes.txt", u"C:\\s\\b.SRT"},
      {},
      {u"D:\\c.srt", u"c:\\S\\A.smi"},
  };
  dialog.SetFileChooser([&](const std::u16string& folder) {
    asked.push_back(folder);
    const std::vector<std::u16string> answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  });

  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  Key('O');
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  EXPECT_EQ(ListRows(dialog.FileList()),
            (Rows{{L"a.smi", L"C:\\s\\", L""}, {L"b.SRT", L"C:\\s\\", L""}}));
  for (int i = 0; i < 2; ++i) {
    SendMessageW(dialog.Handle(), WM_COMMAND, MAKEWPARAM(IDM_ADD_FILES, 0), 0);
  }
  EXPECT_EQ(
      ListRows(dialog.FileList()),
      (Rows{{L"a.smi", L"C:\\s\\", L""}, {L"b.SRT", L"C:\\s\\", L""}, {L"c.srt", L"D:\\", L""}}));
  EXPECT_EQ(asked, (std::vector<std::u16string>{u"", u"C:\\s\\", u"C:\\s\\"}));
}

// A double-click on a row, as the list tells it, shows that row's file in
// Explorer; one beside the rows shows nothing.
TEST_F(ConverterDlgTest, DoubleClickShowsTheFileInItsFolder) {
  std::vector<std::u16string> opened;
  dialog.SetFolderOpener([&](const std::u16string& path) { opened.push_back(path); });
  dialog.FileList().AddPaths({u"C:\\s\\a.smi", u"D:\\t\\b.srt"});
  for (const int row : {1, -1}) {
    NMITEMACTIVATE click{};
    click.hdr = {list, IDC_FILE_LIST, static_cast<UINT>(NM_DBLCLK)};
    click.iItem = row;
    SendMessageW(dialog.Handle(), WM_NOTIFY, IDC_FILE_LIST, reinterpret_cast<LPARAM>(&click));
  }
  EXPECT_EQ(opened, (std::vector<std::u16string>{u"D:\\t\\b.srt"}));
}

TEST_F(ConverterDlgTest, EscapeKeepsTheWindowAndF1OpensTheAboutBox) {
  Key(VK_ESCAPE);
  EXPECT_TRUE(IsWindow(dialog.Handle()));
  EXPECT_TRUE(IsWindowVisible(dialog.Handle()));

  const AboutBoxWatch about;
  Key(VK_F1);
  EXPECT_EQ(about.Opened(), 1);
  // The system-menu item, and any command from 16 to 31.
  for (const WPARAM command : {0x10, 0x1F}) {
    SendMessageW(dialog.Handle(), WM_SYSCOMMAND, command, 0);
  }
  EXPECT_EQ(about.Opened(), 3);
  EXPECT_TRUE(IsWindow(dialog.Handle()));
}

// The window opens in the middle of its monitor's work area, the About box
// in the middle of the window, with the version of the version block.
TEST_F(ConverterDlgTest, WindowsAreCentredAndTheAboutBoxGivesTheFileVersion) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(
      GetMonitorInfoW(MonitorFromWindow(dialog.Handle(), MONITOR_DEFAULTTONEAREST), &monitor));
  RECT frame{};
  GetWindowRect(dialog.Handle(), &frame);
  const auto centre = [](const RECT& r) {
    return std::pair<long, long>((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  const auto [x, y] = centre(frame);
  const auto [areaX, areaY] = centre(monitor.rcWork);
  EXPECT_LE(std::abs(x - areaX), 1);
  EXPECT_LE(std::abs(y - areaY), 1);

  const AboutBoxWatch about;
  Key(VK_F1);
  ASSERT_EQ(about.Opened(), 1);
  EXPECT_EQ(CAboutDlg::ProgramVersion(), L"1.0.0.1");
  EXPECT_NE(std::find(AboutBoxWatch::s_texts.begin(), AboutBoxWatch::s_texts.end(),
                      L"Carvelin 버전 1.0.0.1"),
            AboutBoxWatch::s_texts.end());
  const auto [aboutX, aboutY] = centre(AboutBoxWatch::s_rect);
  EXPECT_LE(std::abs(aboutX - x), 1);
  EXPECT_LE(std::abs(aboutY - y), 1);
}

// Moved to a monitor of 150%, the columns grow with the scale and the
// icons are loaded anew at its size.
TEST_F(ConverterDlgTest, ColumnsAndIconsFollowAChangeOfScale) {
  int before[3] = {};
  for (int column = 0; column < 3; ++column) {
    before[column] = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
  }
  const LRESULT oldIcon = SendMessageW(dialog.Handle(), WM_GETICON, ICON_BIG, 0);
  RECT frame{};
  GetWindowRect(dialog.Handle(), &frame);
  const UINT dpi = carvelin::win::WindowDpi(dialog.Handle()) * 3 / 2;
  SendMessageW(dialog.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
               reinterpret_cast<LPARAM>(&frame));
  for (int column = 0; column < 3; ++column) {
    EXPECT_NEAR(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0), before[column] * 3 / 2, 1)
        << column;
  }
  EXPECT_NE(SendMessageW(dialog.Handle(), WM_GETICON, ICON_BIG, 0), oldIcon);
}

// A folder too long for its column is shortened in the middle: its
// beginning and its last folder stay in view, and the row keeps it whole.
// Made wider, the column shows it whole again.
TEST_F(ConverterDlgTest, LongFolderIsShortenedInTheMiddle) {
  const std::wstring folder =
      L"C:\\작업 공간\\자막 모음\\드라마 전체 시즌 보관용 폴더\\2024년 방영분\\gui\\";
  const std::u16string path = carvelin::PathToText(folder + L"a.srt");
  dialog.FileList().AddPaths({path});
  const Rows rows = ShownRows(list);
  ASSERT_EQ(rows.size(), 1u);
  const std::wstring& cell = rows[0][carvelin::kColumnFolder];
  EXPECT_TRUE(cell.starts_with(L"C:\\"));
  EXPECT_TRUE(cell.ends_with(L"\u2026gui\\")) << fs::path(cell).string();
  EXPECT_EQ(ListRows(dialog.FileList())[0][carvelin::kColumnFolder], folder);

  SendMessageW(list, LVM_SETCOLUMNWIDTH, carvelin::kColumnFolder, 2000);
  EXPECT_EQ(ShownRows(list)[0][carvelin::kColumnFolder], folder);
}

// The shortening rule with one unit per character: the beginning gives way
// first, then the last folder from its left.
TEST(MiddleElision, KeepsTheBeginningAndTheLastFolder) {
  const auto units = [](std::u16string_view text) { return static_cast<int>(text.size()); };
  struct Case {
    std::u16string_view folder;
    int width;
    std::u16string_view shown;
  };
  const Case cases[] = {
      {u"C:\\a\\b\\", 20, u"C:\\a\\b\\"},
      {u"C:\\long folder\\last\\", 12, u"C:\\lon\u2026last\\"},
      {u"C:\\long folder\\last\\", 6, u"\u2026last\\"},
      {u"C:\\long folder\\last\\", 4, u"\u2026st\\"},
      {u"/media/disc/Shows/", 10, u"/me\u2026Shows/"},
      {u"nofolder", 5, u"\u2026lder"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(carvelin::win::ElideFolderMiddle(c.folder, c.width, units), c.shown)
        << std::string(c.folder.begin(), c.folder.end());
  }
}

TEST_F(ConverterDlgTest, CloseEndsTheWindowWithRowsListed) {
  dialog.FileList().AddPaths({u"C:\\a.srt"});
  Click(IDCANCEL);
  EXPECT_EQ(dialog.Handle(), nullptr);
  EXPECT_TRUE(shown.empty());
}

// A close during a run, by the close box (WM_CLOSE) or a click on Close,
// queued as the first file is done (one file at a time, so that the second
// has not started): no further file starts, no closing message shows, and
// the window ends. Meanwhile Delete, Delete all and Convert are disabled,
// Close is not.
class CloseDuringARun : public ConverterDlgTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CloseDuringARun, StopsAfterTheFileInProgress) {
  const bool byButton = GetParam();
  dialog.SetJobs(1);
  carvelin::testing::TempFolder folder;
  folder.Write("good.srt", carvelin::testing::kSrtWithCue);
  folder.Write("two.smi", carvelin::testing::kSamiTwoClasses);
  dialog.FileList().AddPaths({Text(folder / "good.srt"), Text(folder / "two.smi")});
  const HWND window = dialog.Handle();
  std::vector<BOOL> enabled;
  const OnFirstStatus close([&] {
    for (const int id : {IDC_DELETE, IDC_DELETE_ALL, IDC_CONVERT, IDCANCEL}) {
      enabled.push_back(IsWindowEnabled(GetDlgItem(window, id)) ? TRUE : FALSE);
    }
    if (byButton) {
      const HWND button = GetDlgItem(window, IDCANCEL);
      PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
      PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    } else {
      PostMessageW(window, WM_CLOSE, 0, 0);
    }
  });
  SendMessageW(GetDlgItem(window, IDC_CONVERT), BM_CLICK, 0, 0);

  EXPECT_EQ(enabled, (std::vector<BOOL>{FALSE, FALSE, FALSE, TRUE}));
  EXPECT_EQ(dialog.Handle(), nullptr);
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(folder.Read("good.UTF8.srt").has_value());
  EXPECT_FALSE(folder.Read("two.KRCC.srt").has_value());
}

INSTANTIATE_TEST_SUITE_P(ByCloseBoxOrButton, CloseDuringARun, ::testing::Bool());

TEST(ConverterDlgFiles, CommandLineFilesAreListedAsDropped) {
  CConverterDlg dialog;
  std::vector<std::u16string> shown;
  dialog.SetNotifier(std::make_unique<RecordingNotifier>(shown));
  ASSERT_TRUE(dialog.Create({u"C:\\a.srt", u"C:\\b.txt", u"c:\\A.srt", u"C:\\c.smi"}));
  EXPECT_EQ(ListRows(dialog.FileList()),
            (Rows{{L"a.srt", L"C:\\", L""}, {L"c.smi", L"C:\\", L""}}));
  dialog.PumpMessages();
  EXPECT_TRUE(shown.empty());
}

// A folder on the command line, even one named like a subtitle file, is
// not listed, and a message names it; the files beside it are listed.
TEST(ConverterDlgFiles, CommandLineFolderIsRefusedWithAMessage) {
  carvelin::testing::TempFolder folder;
  fs::create_directory(folder / "Shows.smi");
  folder.Write("a.srt", carvelin::testing::kSrtWithCue);
  CConverterDlg dialog;
  std::vector<std::u16string> shown;
  dialog.SetNotifier(std::make_unique<RecordingNotifier>(shown));
  ASSERT_TRUE(dialog.Create({Text(folder / "Shows.smi"), Text(folder / "a.srt")}));
  dialog.PumpMessages();
  const Rows rows = ListRows(dialog.FileList());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], L"a.srt");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(Text(folder / "Shows.smi")), std::u16string::npos);
  EXPECT_TRUE(shown[0].starts_with(u"폴더는"));
}

}  // namespace
