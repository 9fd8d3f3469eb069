// The Convert run: every row, top to bottom, through the converter of its
// file type, the outcome written into the row, then the closing message.
#pragma once

#include <string_view>

#include "batch/RowStore.h"
#include "platform/FileSystem.h"

namespace carvelin {

// A fresh rewriter's result for the file at path.
[[nodiscard]] int ConvertSrtFile(std::u16string_view path, IFileSystem& fs = SystemFileSystem());
// A fresh SAMI converter's result for the file at path.
[[nodiscard]] int ConvertSamiFile(std::u16string_view path, IFileSystem& fs = SystemFileSystem());

// Converts every row in order, setting each row's status as soon as its
// converter returns, then shows kMessageWorkDone through notifier, also on
// an empty list.
void RunConvert(IRowStore& rows, INotifier& notifier, IFileSystem& fs = SystemFileSystem());

}  // namespace carvelin
