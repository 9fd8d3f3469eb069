#include "batch/ConvertRun.h"

#include <string>

#include "batch/Formats.h"
#include "batch/OutcomeText.h"
#include "batch/OutputPlan.h"
#include "batch/ParallelRun.h"
#include "batch/StatusText.h"

namespace carvelin {

namespace {

// Converts row i, sets its status and gives its path and outcome. Returns
// false when memory runs out while the row is read (nothing is converted).
bool ConvertRow(IRowStore& rows, int i, IFileSystem& fs, const ConvertOptions& options,
                std::u16string& path, RowResult& result) noexcept {
  try {
    const std::u16string name = rows.CellText(i, kColumnName);
    path = rows.CellText(i, kColumnFolder) + name;
    result = ConvertListedFile(path, FormatOfRow(name), fs, options);
    rows.SetCellText(i, kColumnStatus, StatusText(result.outcome));
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

RowResult ConvertListedFile(std::u16string_view path, const InputFormat& format, IFileSystem& fs,
                            const ConvertOptions& options) noexcept {
  if (options.outputs != nullptr) {
    return ConvertPlaced(path, format, fs, *options.outputs, options.choices);
  }
  return {format.convert(path, fs, options.choices), {}};
}

void RunConvert(IRowStore& rows, IRunObserver& observer, IFileSystem& fs,
                const ConvertOptions& options) {
  if (options.jobs > 1) {
    switch (detail::RunConvertInParallel(rows, observer, fs, options)) {
      case detail::ParallelEnd::kDone:
        observer.ShowMessage(kMessageWorkDone);
        return;
      case detail::ParallelEnd::kStopped:
        return;
      case detail::ParallelEnd::kNoThread:
        break;  // one job, on this thread
    }
  }
  // The row count is read anew on every step, and each status is written
  // before the next row is read, so a window shows progress row by row.
  std::u16string path;
  RowResult result;
  for (int i = 0; i < rows.RowCount(); ++i) {
    if (observer.StopRequested()) {
      return;
    }
    // Out of memory while building a path: the run ends, the message still
    // comes.
    if (!ConvertRow(rows, i, fs, options, path, result)) break;
    observer.OnRowDone(i, path, result);
  }
  observer.ShowMessage(kMessageWorkDone);
}

}  // namespace carvelin
