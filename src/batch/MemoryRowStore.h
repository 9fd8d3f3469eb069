// A row store held in memory: the file list of the command line, and of
// tests that need no window. Rows keep their order; each can be selected.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "batch/RowStore.h"

namespace carvelin {

class MemoryRowStore : public IRowStore {
 public:
  int RowCount() const override;
  // The cell's text; empty for a row or column that does not exist.
  std::u16string CellText(int row, int column) const override;
  void AppendRow(std::u16string_view name) override;
  // Does nothing for a row or column that does not exist.
  void SetCellText(int row, int column, std::u16string_view text) override;
  std::vector<int> SelectedRows() const override;
  // Does nothing for a row that does not exist.
  void DeleteRow(int row) override;
  void DeleteAllRows() override;

  // Selects or deselects a row, as a click would; a selection moves with its
  // row when rows above it are deleted. Does nothing for a missing row.
  void SetSelected(int row, bool selected);

 private:
  struct Row {
    std::array<std::u16string, 3> cells;
    bool selected = false;
  };

  bool HasCell(int row, int column) const;

  std::vector<Row> m_rows;
};

}  // namespace carvelin
