/*
 * Keeps the list as a vector of rows, a row's index being its position, with each row carrying its
 * own selection flag. Reads and changes that name a missing row or cell are quietly passed over,
 * so callers get empty text or no effect.
 */
#include "batch/MemoryRowStore.h"

namespace carvelin {

bool MemoryRowStore::HasCell(int row, int column) const {
  // The bound 3 must match the size of Row::cells. Negative values are refused here, before the
  // casts to size_t would turn them into huge indexes.
  return row >= 0 && row < RowCount() && column >= 0 && column < 3;
}

int MemoryRowStore::RowCount() const { return static_cast<int>(m_rows.size()); }

std::u16string MemoryRowStore::CellText(int row, int column) const {
  if (!HasCell(row, column)) return {};
  return m_rows[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
}

void MemoryRowStore::AppendRow(std::u16string_view name) {
  Row row;
  row.cells[kColumnName] = name;
  m_rows.push_back(std::move(row));
}

void MemoryRowStore::SetCellText(int row, int column, std::u16string_view text) {
  if (!HasCell(row, column)) return;
  m_rows[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)] = text;
}

std::vector<int> MemoryRowStore::SelectedRows() const {
  std::vector<int> selected;
  // Going upwards gives ascending indexes, which FileList::DeleteSelected needs for its row -
  // deleted shift.
  for (int i = 0; i < RowCount(); ++i) {
    if (m_rows[static_cast<std::size_t>(i)].selected) selected.push_back(i);
  }
  return selected;
}

void MemoryRowStore::DeleteRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  m_rows.erase(m_rows.begin() + row);
}

void MemoryRowStore::DeleteAllRows() { m_rows.clear(); }

void MemoryRowStore::SetSelected(int row, bool selected) {
  if (row < 0 || row >= RowCount()) return;
  m_rows[static_cast<std::size_t>(row)].selected = selected;
}

}  // namespace carvelin
