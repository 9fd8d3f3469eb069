// The file list of the main window on Windows: the dialog's report-view
// ListView (control 1001) with the columns name, folder and status, seen by
// the file list's logic as its row store, and the way files come in: drops
// (WM_DROPFILES) and the command line.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "batch/FileList.h"
#include "batch/RowStore.h"

class CFileListCtrl final : public carvelin::IRowStore {
 public:
  CFileListCtrl() = default;
  CFileListCtrl(const CFileListCtrl&) = delete;
  CFileListCtrl& operator=(const CFileListCtrl&) = delete;

  // Takes over the ListView window list (the dialog's control 1001): its
  // drops now come here. Call once, before anything else.
  void Attach(HWND list);
  HWND Handle() const { return m_list; }

  // Gives the list its report look: columns "파일명", "경로" and "진행"
  // (centred), several rows selectable, whole-row selection, tooltips;
  // empties it and accepts drops again. The columns fill the list at its
  // font and DPI: the status wide enough for "재기록성공", the name and the
  // folder sharing the rest as 220 to 200. Column widths the user changed
  // return to those.
  void ResetList();

  // The column widths after the window moved from fromDpi to toDpi.
  void ScaleColumns(UINT fromDpi, UINT toDpi);

  // Shows each row's folder anew in its column's width, shortened in the
  // middle when it is too long (the folder's cell text stays whole).
  void ShowFolders();

  // Brings in every file of the drop, in the drop's order, and releases it;
  // while drops are not accepted, only releases it.
  void OnDropFiles(HDROP drop);

  // Whether drops are taken (not while a Convert run goes on).
  void SetAcceptDrops(bool accept) { m_acceptDrops = accept; }

  // Brings each path in, in order: a shortcut becomes its target; a new
  // subtitle file becomes a row at the end; anything else (another kind of
  // file, a file listed already) is passed over without a word. Drops and
  // the command line both come in here.
  void AddPaths(const std::vector<std::u16string>& paths);

  // The target of the shortcut at path, or the empty string when path
  // names none (carvelin::ResolveShortcut).
  static std::u16string ResolveShortcut(std::u16string_view path);

  // The file list's logic over this list's rows: see batch/FileList.h.
  [[nodiscard]] int FindFile(std::u16string_view path) const;
  void AddFile(std::u16string_view path);
  int DeleteSelected();

  // The row store, through the ListView's messages. Cells outside the list
  // read as empty and are not written.
  int RowCount() const override;
  std::u16string CellText(int row, int column) const override;
  void AppendRow(std::u16string_view name) override;
  void SetCellText(int row, int column, std::u16string_view text) override;
  std::vector<int> SelectedRows() const override;
  void DeleteRow(int row) override;
  void DeleteAllRows() override;

  // The text shown when the pointer rests on row (the reason it failed);
  // the empty text shows nothing. Does nothing for a missing row.
  void SetRowToolTip(int row, std::u16string_view text);
  std::u16string RowToolTip(int row) const;

  // Scrolls the list so that row is in view (nothing for a missing row),
  // and draws what changed at once.
  void KeepInView(int row);

 private:
  struct ColumnWidths {
    int name = 0;
    int folder = 0;
    int status = 0;
  };
  ColumnWidths FittingWidths() const;
  std::u16string ShownFolder(std::u16string_view folder, HDC dc, int width) const;
  // Writes text into the list's cell as it is shown.
  void ShowCell(int row, int column, std::u16string_view text);

  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR self);

  HWND m_list = nullptr;
  bool m_acceptDrops = true;
  // One tooltip text per row, in row order.
  std::vector<std::u16string> m_toolTips;
  // Each row's folder, whole, in row order: the list shows it shortened.
  std::vector<std::u16string> m_folders;
  // The listed paths and the acceptance and duplicate tests, over these rows.
  carvelin::FileList m_fileList{*this};
};
