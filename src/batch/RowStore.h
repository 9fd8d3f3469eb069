// The rows of the file list, seen through the seven operations the list's
// logic needs. The window realises it on its list view, tests on a vector.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace carvelin {

// Cell columns of a row.
inline constexpr int kColumnName = 0;    // the path's text after its last separator
inline constexpr int kColumnFolder = 1;  // the path's text up to and including it
inline constexpr int kColumnStatus = 2;  // empty, or one of the status texts

class IRowStore {
 public:
  virtual ~IRowStore() = default;
  virtual int RowCount() const = 0;
  virtual std::u16string CellText(int row, int column) const = 0;
  // Appends a row whose name cell holds name and whose other cells are empty.
  virtual void AppendRow(std::u16string_view name) = 0;
  virtual void SetCellText(int row, int column, std::u16string_view text) = 0;
  // The indexes of the selected rows, ascending.
  virtual std::vector<int> SelectedRows() const = 0;
  // Deletes one row; the rows after it move up by one.
  virtual void DeleteRow(int row) = 0;
  virtual void DeleteAllRows() = 0;
};

}  // namespace carvelin
