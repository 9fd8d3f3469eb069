/*
 * Turns a list view into a three-column report of files that accepts drops. Attach comes first,
 * then ResetList, which builds the columns. Paths from a drop or from AddPaths have shortcuts
 * resolved and duplicates left out before m_fileList takes them. The control holds the visible
 * text, while m_toolTips and m_folders hold one entry per row at the row's index; the folder cells
 * show a shortened form that is made again from m_folders when a column's width changes.
 */
#include "FileListCtrl.h"

#include <commctrl.h>
#include <shellapi.h>

#include <new>

#include "Dpi.h"
#include "MiddleElision.h"
#include "platform/PathRules.h"
#include "platform/ShortcutResolver.h"

namespace {

// A view need not end in a null, so callers must pass the length along with this pointer.
const wchar_t* Wide(std::u16string_view text) {
  return reinterpret_cast<const wchar_t*>(text.data());
}

// The room a report view leaves on each side of a cell's text, at 96 DPI.
constexpr int kCellPadding = 6;

// The widest status a row shows, and the header above it.
constexpr const wchar_t* kWidestStatus = L"재기록성공";

// The name and folder columns share the room the status leaves as 220 to
// 200.
constexpr int kNameShare = 220;
constexpr int kFolderShare = 200;

}  // namespace

// The subclass keeps a bare pointer to this object, which must therefore outlive the list window
// or stay in place until it is destroyed.
void CFileListCtrl::Attach(HWND list) {
  m_list = list;
  SetWindowSubclass(m_list, &CFileListCtrl::SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK CFileListCtrl::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                             UINT_PTR, DWORD_PTR self) {
  if (message == WM_DROPFILES) {
    reinterpret_cast<CFileListCtrl*>(self)->OnDropFiles(reinterpret_cast<HDROP>(wParam));
    return 0;
  }
  if (message == WM_NOTIFY) {
    const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
    // A column whose width changed (dragged, or set) shows its folders anew.
    if (header.code == HDN_ITEMCHANGEDW || header.code == HDN_ITEMCHANGEDA) {
      // The control handles the change first, so that ShowFolders then reads the new width.
      const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
      reinterpret_cast<CFileListCtrl*>(self)->ShowFolders();
      return result;
    }
  }
  // The subclass must be removed before its window is gone; the message is still passed on below.
  if (message == WM_NCDESTROY) RemoveWindowSubclass(hwnd, &CFileListCtrl::SubclassProc, 1);
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

void CFileListCtrl::ResetList() {
  // The template makes an icon view: report view and selection shown also
  // without the focus, every other style kept.
  const LONG_PTR style = GetWindowLongPtrW(m_list, GWL_STYLE);
  // The view bits are cleared before the report view is set, because they form one value and not
  // separate flags.
  if ((style & LVS_TYPEMASK) != LVS_REPORT || (style & LVS_SHOWSELALWAYS) == 0) {
    SetWindowLongPtrW(m_list, GWL_STYLE, (style & ~LVS_TYPEMASK) | LVS_REPORT | LVS_SHOWSELALWAYS);
  }
  DeleteAllRows();
  LVCOLUMNW probe{};
  probe.mask = LVCF_SUBITEM;
  // Column 0 is deleted until none is left, as the others move down each time. This lets ResetList
  // run again on a list that already has its columns.
  while (SendMessageW(m_list, LVM_GETCOLUMNW, 0, reinterpret_cast<LPARAM>(&probe))) {
    SendMessageW(m_list, LVM_DELETECOLUMN, 0, 0);
  }
  struct Column {
    const wchar_t* header;
    int format;
  };
  const Column columns[] = {
      {L"파일명", LVCFMT_LEFT}, {L"경로", LVCFMT_LEFT}, {L"진행", LVCFMT_CENTER}};
  // FittingWidths takes off a scroll bar's width itself, so a bar already showing would count
  // twice; the rows are deleted before this.
  const ColumnWidths widths = FittingWidths();
  const int width[] = {widths.name, widths.folder, widths.status};
  int index = 0;
  for (const Column& c : columns) {
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.fmt = c.format;
    column.cx = width[index];
    column.pszText = const_cast<wchar_t*>(c.header);
    SendMessageW(m_list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index++),
                 reinterpret_cast<LPARAM>(&column));
  }
  // Full-row selection; the tooltips show a failed row's reason and the
  // whole text of a cell too narrow for it.
  SendMessageW(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
               LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP | LVS_EX_LABELTIP);
  DragAcceptFiles(m_list, TRUE);
}

CFileListCtrl::ColumnWidths CFileListCtrl::FittingWidths() const {
  const UINT dpi = carvelin::win::WindowDpi(m_list);
  RECT client{};
  GetClientRect(m_list, &client);
  // Room for the scroll bar a long list shows, so that no column is cut
  // off once it does.
  const int room =
      static_cast<int>(client.right - client.left) - carvelin::win::MetricForDpi(SM_CXVSCROLL, dpi);
  const int text = static_cast<int>(
      SendMessageW(m_list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(kWidestStatus)));
  ColumnWidths widths;
  // Padding on both sides plus one more as spare: at 96 DPI a text of 60 pixels gives 60 + 12 + 6
  // = 78.
  widths.status =
      text + 2 * carvelin::win::Scale(kCellPadding, dpi) + carvelin::win::Scale(kCellPadding, dpi);
  const int rest = room - widths.status;
  // The folder column gets the remainder, so rounding loses no pixel: 421 splits into 221 and 200.
  // With no room left both widths are 0, not negative.
  widths.name = rest > 0 ? MulDiv(rest, kNameShare, kNameShare + kFolderShare) : 0;
  widths.folder = rest > 0 ? rest - widths.name : 0;
  return widths;
}

// Scales the present widths instead of fitting them anew, so columns the user has dragged keep
// their proportions. A fromDpi of 0 would be a division by zero.
void CFileListCtrl::ScaleColumns(UINT fromDpi, UINT toDpi) {
  if (fromDpi == 0 || fromDpi == toDpi) return;
  for (int column = 0; column <= carvelin::kColumnStatus; ++column) {
    const int width = static_cast<int>(SendMessageW(m_list, LVM_GETCOLUMNWIDTH, column, 0));
    SendMessageW(m_list, LVM_SETCOLUMNWIDTH, column,
                 MulDiv(width, static_cast<int>(toDpi), static_cast<int>(fromDpi)));
  }
}

// Text is measured in the font selected into dc, so the caller must select the list's own font
// first.
std::u16string CFileListCtrl::ShownFolder(std::u16string_view folder, HDC dc, int width) const {
  return carvelin::win::ElideFolderMiddle(folder, width, [dc](std::u16string_view text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, Wide(text), static_cast<int>(text.size()), &size);
    return static_cast<int>(size.cx);
  });
}

void CFileListCtrl::ShowFolders() {
  const int rows = RowCount();
  if (rows == 0) return;
  const HDC dc = GetDC(m_list);
  if (dc == nullptr) return;
  const HGDIOBJ oldFont =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(m_list, WM_GETFONT, 0, 0)));
  const int width =
      static_cast<int>(SendMessageW(m_list, LVM_GETCOLUMNWIDTH, carvelin::kColumnFolder, 0)) -
      2 * carvelin::win::Scale(kCellPadding, carvelin::win::WindowDpi(m_list));
  // Bounded by both counts, so a row without an entry in m_folders is left as it is.
  for (int row = 0; row < rows && static_cast<std::size_t>(row) < m_folders.size(); ++row) {
    ShowCell(row, carvelin::kColumnFolder,
             ShownFolder(m_folders[static_cast<std::size_t>(row)], dc, width));
  }
  // The previous font goes back before the DC is released, since the selected one belongs to the
  // list.
  SelectObject(dc, oldFont);
  ReleaseDC(m_list, dc);
}

// Takes over the drop handle and frees it once on either path. The paths are copied out first, so
// it is already freed when AddPaths starts resolving shortcuts.
void CFileListCtrl::OnDropFiles(HDROP drop) {
  if (!m_acceptDrops) {
    DragFinish(drop);
    return;
  }
  std::vector<std::u16string> paths;
  try {
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      // The length leaves out the terminator, so a name of 10 characters needs a buffer of 11, and
      // the resize then trims it to the 10 copied.
      const UINT length = DragQueryFileW(drop, i, nullptr, 0);
      std::wstring name(length + 1, L'\0');
      name.resize(DragQueryFileW(drop, i, name.data(), length + 1));
      paths.push_back(carvelin::PathToText(name));
    }
  } catch (const std::bad_alloc&) {
    // Out of memory: what was fetched so far is still brought in.
  }
  DragFinish(drop);
  AddPaths(paths);
}

// Each path is added before the next is looked up, so a file given twice in one batch, or once
// directly and once by a shortcut, is listed once. An empty target means there is nothing to
// follow, and the path is taken as it is.
void CFileListCtrl::AddPaths(const std::vector<std::u16string>& paths) {
  for (const std::u16string& dropped : paths) {
    const std::u16string target = ResolveShortcut(dropped);
    const std::u16string& path = target.empty() ? dropped : target;
    if (FindFile(path) == carvelin::kNotListed) AddFile(path);
  }
}

std::u16string CFileListCtrl::ResolveShortcut(std::u16string_view path) {
  return carvelin::ResolveShortcut(path).path;
}

int CFileListCtrl::FindFile(std::u16string_view path) const { return m_fileList.FindFile(path); }

void CFileListCtrl::AddFile(std::u16string_view path) { m_fileList.AddFile(path); }

int CFileListCtrl::DeleteSelected() { return m_fileList.DeleteSelected().deleted; }

int CFileListCtrl::RowCount() const {
  return static_cast<int>(SendMessageW(m_list, LVM_GETITEMCOUNT, 0, 0));
}

std::u16string CFileListCtrl::CellText(int row, int column) const {
  if (row < 0 || row >= RowCount() || column < 0 || column > carvelin::kColumnStatus) return {};
  // The folder as it was set, not as it is shown.
  if (column == carvelin::kColumnFolder && static_cast<std::size_t>(row) < m_folders.size()) {
    return m_folders[static_cast<std::size_t>(row)];
  }
  // The list tells the length of a cell only by filling a buffer: grow it
  // until the text fits with room to spare.
  std::wstring buffer(256, L'\0');
  // A full buffer may mean a cut text, so it is accepted only with a place to spare: at size 256 a
  // length of 254 is returned, while 255 doubles the buffer to 512.
  while (true) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    const auto n = static_cast<std::size_t>(SendMessageW(
        m_list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
    if (n + 1 < buffer.size()) return carvelin::PathToText(std::wstring_view(buffer.data(), n));
    buffer.resize(buffer.size() * 2);
  }
}

void CFileListCtrl::AppendRow(std::u16string_view name) {
  const std::wstring text(Wide(name), name.size());
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = RowCount();
  item.pszText = const_cast<wchar_t*>(text.c_str());
  // The entries are made before the row, so the row does not exist without them, and they are
  // taken back if the insertion fails. Index and row would otherwise drift apart.
  m_toolTips.emplace_back();
  m_folders.emplace_back();
  if (SendMessageW(m_list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)) < 0) {
    m_toolTips.pop_back();
    m_folders.pop_back();
  }
}

void CFileListCtrl::SetCellText(int row, int column, std::u16string_view text) {
  if (row < 0 || row >= RowCount() || column < 0 || column > carvelin::kColumnStatus) return;
  if (column == carvelin::kColumnFolder && static_cast<std::size_t>(row) < m_folders.size()) {
    // The full folder is stored before the shortened one is shown. Without a DC to measure with,
    // the full text goes into the cell.
    m_folders[static_cast<std::size_t>(row)] = text;
    const HDC dc = GetDC(m_list);
    if (dc != nullptr) {
      const HGDIOBJ oldFont =
          SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(m_list, WM_GETFONT, 0, 0)));
      const int width = static_cast<int>(SendMessageW(m_list, LVM_GETCOLUMNWIDTH, column, 0)) -
                        2 * carvelin::win::Scale(kCellPadding, carvelin::win::WindowDpi(m_list));
      ShowCell(row, column, ShownFolder(text, dc, width));
      SelectObject(dc, oldFont);
      ReleaseDC(m_list, dc);
      return;
    }
  }
  ShowCell(row, column, text);
}

void CFileListCtrl::ShowCell(int row, int column, std::u16string_view text) {
  // The copy supplies the terminator that the control expects and a view may lack.
  const std::wstring value(Wide(text), text.size());
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = const_cast<wchar_t*>(value.c_str());
  SendMessageW(m_list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

std::vector<int> CFileListCtrl::SelectedRows() const {
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(SendMessageW(m_list, LVM_GETSELECTEDCOUNT, 0, 0)));
  // The search begins after the given row, so -1 includes row 0, and the rows come out in
  // ascending order.
  int row = -1;
  while ((row = static_cast<int>(SendMessageW(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(row),
                                              MAKELPARAM(LVNI_SELECTED, 0)))) != -1) {
    rows.push_back(row);
  }
  return rows;
}

void CFileListCtrl::DeleteRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  // The entries are erased only if the control really deleted the row; those of the rows below
  // then move up together with them.
  if (SendMessageW(m_list, LVM_DELETEITEM, static_cast<WPARAM>(row), 0)) {
    if (static_cast<std::size_t>(row) < m_toolTips.size())
      m_toolTips.erase(m_toolTips.begin() + row);
    if (static_cast<std::size_t>(row) < m_folders.size()) m_folders.erase(m_folders.begin() + row);
  }
}

void CFileListCtrl::DeleteAllRows() {
  SendMessageW(m_list, LVM_DELETEALLITEMS, 0, 0);
  m_toolTips.clear();
  m_folders.clear();
}

// Only stores the text; it is shown when the dialog asks for it through RowToolTip. An empty text
// removes the reason.
void CFileListCtrl::SetRowToolTip(int row, std::u16string_view text) {
  if (row < 0 || static_cast<std::size_t>(row) >= m_toolTips.size()) return;
  m_toolTips[static_cast<std::size_t>(row)] = text;
}

std::u16string CFileListCtrl::RowToolTip(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= m_toolTips.size()) return {};
  return m_toolTips[static_cast<std::size_t>(row)];
}

void CFileListCtrl::KeepInView(int row) {
  if (row < 0 || row >= RowCount()) return;
  // FALSE asks for the whole row, not just a part of it. UpdateWindow then paints at once instead
  // of waiting for a WM_PAINT from the queue.
  SendMessageW(m_list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
  UpdateWindow(m_list);
}
