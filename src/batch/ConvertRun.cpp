#include "batch/ConvertRun.h"

#include <string>

#include "batch/OutcomeText.h"
#include "batch/OutputPlan.h"
#include "batch/ParallelRun.h"
#include "batch/StatusText.h"
#include "sami/SamiConverter.h"
#include "srt/SrtRewriter.h"
#include "textfile/CharRules.h"

namespace carvelin {

namespace {

// Converts row i, sets its status and gives its path and outcome. Returns
// false when memory runs out while the row is read (nothing is converted).
bool ConvertRow(IRowStore& rows, int i, IFileSystem& fs, const ConvertOptions& options,
                std::u16string& path, FileOutcome& outcome) noexcept {
  try {
    const std::u16string name = rows.CellText(i, kColumnName);
    path = rows.CellText(i, kColumnFolder) + name;
    // A name shorter than "srt" is a SAMI row.
    outcome = ConvertListedFile(path, EndsWithIgnoreAsciiCase(name, u"srt"), fs, options);
    rows.SetCellText(i, kColumnStatus, StatusText(outcome));
    return true;
  } catch (...) {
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
  FileOutcome outcome;
  for (int i = 0; i < rows.RowCount(); ++i) {
    if (observer.StopRequested()) {
      return;
    }
    // Out of memory while building a path: the run ends, the message still
    // comes.
    if (!ConvertRow(rows, i, fs, options, path, outcome)) break;
    observer.OnRowDone(i, path, outcome);
  }
  end.Now();
  observer.ShowMessage(kMessageWorkDone);
}

}  // namespace carvelin
