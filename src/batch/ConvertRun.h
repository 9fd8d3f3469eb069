// The Convert run: every row, top to bottom, through the converter of its
// file type, the outcome written into the row, then the closing message.
#pragma once

#include <string_view>

#include "batch/RowStore.h"
#include "platform/FileSystem.h"

namespace carvelin {

// A fresh rewriter's result for the file at path (1 or 0). Never throws.
[[nodiscard]] int ConvertSrtFile(std::u16string_view path, IFileSystem& fs = SystemFileSystem());
// A fresh SAMI converter's result for the file at path (the number of
// classes, or 0, -1, -2). Never throws.
[[nodiscard]] int ConvertSamiFile(std::u16string_view path, IFileSystem& fs = SystemFileSystem());

// Converts every row in order, full path = folder + name. A name ending in
// "srt" (A-Z case ignored) goes through ConvertSrtFile: a nonzero result
// gives kStatusRewriteSucceeded, 0 kStatusRewriteFailed. Any other row goes
// through ConvertSamiFile: a result above 0 gives kStatusConvertSucceeded,
// any other kStatusConvertFailed. Each row's status is set as soon as its
// converter returns. Then shows kMessageWorkDone through notifier, always,
// also on an empty list. No exception of the core leaves it; one thrown by
// the notifier passes through.
void RunConvert(IRowStore& rows, INotifier& notifier, IFileSystem& fs = SystemFileSystem());

}  // namespace carvelin
