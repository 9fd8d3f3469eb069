#include "batch/ConvertRun.h"

#include <new>
#include <string>

#include "batch/Formats.h"
#include "batch/OutcomeText.h"
#include "batch/OutputPlan.h"
#include "batch/ParallelRun.h"
#include "batch/StatusText.h"

namespace carvelin {

namespace {

// Converts row i, sets its status and gives its path and outcome. Returns
// false when memory runs out while the row is read or its status set: the
// outcome then says so, and path holds as much of it as was read.
bool ConvertRow(IRowStore& rows, int i, IFileSystem& fs, const ConvertOptions& options,
                std::u16string& path, RowResult& result) noexcept {
  path.clear();
  // Until its name is read, a row is taken for SAMI, as a name shorter than
  // "srt" is.
  const InputFormat* format = &FormatOfRow({});
  try {
    const std::u16string name = rows.CellText(i, kColumnName);
    format = &FormatOfRow(name);
    path = rows.CellText(i, kColumnFolder) + name;
    result = ConvertListedFile(path, *format, fs, options);
    rows.SetCellText(i, kColumnStatus, StatusText(result.outcome));
    return true;
  } catch (const std::bad_alloc&) {
    result = {FileOutcome::OutOfMemory(format->conversion), {}};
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

namespace {

// Ends the run on the file system once, before the closing message (the
// window's waits for a click), or when the observer throws.
class RunEnd {
 public:
  explicit RunEnd(IFileSystem& fs) : m_fs(fs) {}
  ~RunEnd() { Now(); }
  RunEnd(const RunEnd&) = delete;
  RunEnd& operator=(const RunEnd&) = delete;

  void Now() noexcept {
    if (m_done) return;
    m_done = true;
    m_fs.FinishRun();
  }

 private:
  IFileSystem& m_fs;
  bool m_done = false;
};

}  // namespace

void RunConvert(IRowStore& rows, IRunObserver& observer, IFileSystem& fs,
                const ConvertOptions& options) {
  RunEnd end(fs);
  if (options.jobs > 1) {
    switch (detail::RunConvertInParallel(rows, observer, fs, options)) {
      case detail::ParallelEnd::kDone:
        end.Now();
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
    // Out of memory while a row is read: the observer is told so, the run
    // ends, and the message still comes.
    const bool read = ConvertRow(rows, i, fs, options, path, result);
    observer.OnRowDone(i, path, result);
    if (!read) break;
  }
  end.Now();
  observer.ShowMessage(kMessageWorkDone);
}

}  // namespace carvelin
