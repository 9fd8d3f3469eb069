#include "batch/ConvertRun.h"

#include <new>
#include <string>

#include "batch/OutcomeText.h"
#include "batch/OutputPlan.h"
#include "batch/ParallelRun.h"
#include "batch/StatusText.h"
#include "sami/SamiConverter.h"
#include "srt/SrtRewriter.h"
#include "text/CharRules.h"

namespace carvelin {

namespace {

// Converts row i, sets its status and gives its path and outcome. Returns
// false when memory runs out while the row is read or its status set: the
// outcome then says so, and path holds as much of it as was read.
bool ConvertRow(IRowStore& rows, int i, IFileSystem& fs, const ConvertOptions& options,
                std::u16string& path, FileOutcome& outcome) noexcept {
  path.clear();
  bool subRip = false;
  try {
    const std::u16string name = rows.CellText(i, kColumnName);
    // A name shorter than "srt" is a SAMI row.
    subRip = EndsWithIgnoreAsciiCase(name, u"srt");
    path = rows.CellText(i, kColumnFolder) + name;
    outcome = ConvertListedFile(path, subRip, fs, options);
    rows.SetCellText(i, kColumnStatus, StatusText(outcome));
    return true;
  } catch (const std::bad_alloc&) {
    outcome = FileOutcome::OutOfMemory(subRip ? FileOutcome::Conversion::kRewriteSrt
                                              : FileOutcome::Conversion::kConvertSami);
    return false;
  }
}

}  // namespace

FileOutcome ConvertSrtFile(std::u16string_view path, IFileSystem& fs) noexcept {
  CSrtRewriter rewriter;
  return rewriter.RewriteFile(path, fs);
}

FileOutcome ConvertSamiFile(std::u16string_view path, IFileSystem& fs,
                            const SamiOptions& options) noexcept {
  CSamiConverter converter;
  return converter.ConvertFile(path, fs, options);
}

FileOutcome ConvertListedFile(std::u16string_view path, bool subRip, IFileSystem& fs,
                              const ConvertOptions& options) noexcept {
  if (options.outputs != nullptr)
    return ConvertPlaced(path, subRip, fs, *options.outputs, options.sami);
  return subRip ? ConvertSrtFile(path, fs) : ConvertSamiFile(path, fs, options.sami);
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
  FileOutcome outcome;
  for (int i = 0; i < rows.RowCount(); ++i) {
    if (observer.StopRequested()) {
      return;
    }
    // Out of memory while a row is read: the observer is told so, the run
    // ends, and the message still comes.
    const bool read = ConvertRow(rows, i, fs, options, path, outcome);
    observer.OnRowDone(i, path, outcome);
    if (!read) break;
  }
  observer.ShowMessage(kMessageWorkDone);
}

}  // namespace carvelin
