// What a window showing a Convert run keeps in view, so that a run over more
// rows than fit can be followed.
#pragma once

namespace carvelin {

// The row to keep in view once rowsDone rows, from the top, have their
// outcome: the first row without one, where the run is at work; the last row
// once every row is done; -1 when there is no row.
[[nodiscard]] constexpr int RowToKeepInView(int rowsDone, int rowCount) noexcept {
  if (rowCount <= 0) {
    return -1;
  }
  return rowsDone < 0 ? 0 : (rowsDone < rowCount ? rowsDone : rowCount - 1);
}

}  // namespace carvelin
