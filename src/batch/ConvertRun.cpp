#include "batch/ConvertRun.h"

#include <string>

#include "batch/StatusText.h"
#include "sami/SamiConverter.h"
#include "srt/SrtRewriter.h"
#include "textfile/CharRules.h"

namespace carvelin {

int ConvertSrtFile(std::u16string_view path, IFileSystem& fs) {
  CSrtRewriter rewriter;
  return rewriter.Rewrite(path, fs);
}

int ConvertSamiFile(std::u16string_view path, IFileSystem& fs) {
  CSamiConverter converter;
  return converter.Convert(path, fs);
}

void RunConvert(IRowStore& rows, INotifier& notifier, IFileSystem& fs) {
  try {
    // The row count is read anew on every step, and each status is written
    // before the next row is read, so a window shows progress row by row.
    for (int i = 0; i < rows.RowCount(); ++i) {
      const std::u16string name = rows.CellText(i, kColumnName);
      const std::u16string path = rows.CellText(i, kColumnFolder) + name;
      // A name shorter than "srt" is a SAMI row.
      if (EndsWithIgnoreAsciiCase(name, u"srt")) {
        const int result = ConvertSrtFile(path, fs);
        rows.SetCellText(i, kColumnStatus,
                         result != 0 ? kStatusRewriteSucceeded : kStatusRewriteFailed);
      } else {
        // A SAMI result of 0 or less (no class, unreadable, an output not
        // written) is a failure.
        const int result = ConvertSamiFile(path, fs);
        rows.SetCellText(i, kColumnStatus,
                         result > 0 ? kStatusConvertSucceeded : kStatusConvertFailed);
      }
    }
  } catch (...) {
    // Out of memory while building a path: the run ends, the message still
    // comes.
  }
  notifier.ShowMessage(kMessageWorkDone);
}

}  // namespace carvelin
