// The file list of the main window: a three-column report of the listed
// files (name, folder, status) that is also the row store the file list's
// logic works on, and the way files come in, by drops or from the command line.
// Every cell shows its whole text as a tooltip; a folder too long for its
// column loses its middle, so its deepest folder stays visible. An empty list
// shows a grey hint in its middle, which is no row.
#pragma once

#include <QTreeWidget>
#include <string>
#include <string_view>
#include <vector>

#include "batch/FileList.h"
#include "batch/RowStore.h"

class CFileListCtrl : public QTreeWidget, public carvelin::IRowStore {
  Q_OBJECT

 public:
  explicit CFileListCtrl(QWidget* parent = nullptr);

  // Gives the list its report look: columns "파일명" (220 px), "경로"
  // (200 px) and "진행" (80 px, centred), several rows selectable, whole-row
  // selection, rows in insertion order; empties it and accepts drops again.
  // Column widths the user changed return to those values.
  void ResetList();

  // Brings each path in, in the given order: a shortcut becomes its target;
  // a new subtitle file becomes a row at the end; anything else (another
  // kind of file, a file listed already) is passed over without a word.
  // Drops and the command line both come in here, as path text (see
  // carvelin::PathToText).
  void OnDropFiles(const std::vector<std::u16string>& paths);

  // The target of the shortcut (symbolic link) at path, or the empty string
  // when path names none.
  static std::u16string ResolveShortcut(std::u16string_view path);

  // The file list's logic over this list's rows: see batch/FileList.h.
  [[nodiscard]] int FindFile(std::u16string_view path) const;
  void AddFile(std::u16string_view path);
  int DeleteSelected();

  // Drags and drops on the list, and on any part of the window that hands
  // its own here: only local files are taken, anything else is refused.
  void DragOver(QDragMoveEvent* event);
  void Drop(QDropEvent* event);

  // The row store. Cells outside the list read as empty and are not written.
  int RowCount() const override;
  std::u16string CellText(int row, int column) const override;
  void AppendRow(std::u16string_view name) override;
  void SetCellText(int row, int column, std::u16string_view text) override;
  std::vector<int> SelectedRows() const override;
  void DeleteRow(int row) override;
  void DeleteAllRows() override;

  // Shows text when the pointer rests on the status of row (the reason a
  // row failed); the empty text shows nothing. Does nothing for a missing
  // row. The name and folder cells always show their own text.
  void SetStatusToolTip(int row, std::u16string_view text);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // Delete removes the selected rows, as the window's Delete button does.
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // The listed paths and the acceptance and duplicate tests, over these rows.
  carvelin::FileList m_fileList{*this};
};
