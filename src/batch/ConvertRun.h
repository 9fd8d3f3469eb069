// The Convert run: every row, top to bottom, through the converter of its
// file type, the outcome's status written into the row and the outcome told
// to the observer, then the closing message.
#pragma once

#include <string_view>

#include "batch/ConvertOptions.h"
#include "batch/RowStore.h"
#include "batch/RunObserver.h"
#include "platform/FileSystem.h"
#include "textfile/FileOutcome.h"

namespace carvelin {

// A fresh rewriter's outcome for the file at path (see
// CSrtRewriter::RewriteFile). Never throws.
[[nodiscard]] FileOutcome ConvertSrtFile(std::u16string_view path,
                                         IFileSystem& fs = SystemFileSystem()) noexcept;
// A fresh SAMI converter's outcome for the file at path, its outputs named
// as options say (see CSamiConverter::ConvertFile). Never throws.
[[nodiscard]] FileOutcome ConvertSamiFile(std::u16string_view path,
                                          IFileSystem& fs = SystemFileSystem(),
                                          const SamiOptions& options = {}) noexcept;

// Converts every row in order, full path = folder + name. A name ending in
// "srt" (A-Z case ignored) goes through ConvertSrtFile, any other row
// through ConvertSamiFile with options.sami. As soon as a converter returns, the row's status
// cell is set to StatusText(outcome) (batch/OutcomeText.h:
// kStatusRewriteSucceeded or kStatusRewriteFailed, kStatusConvertSucceeded
// or kStatusConvertFailed) and observer.OnRowDone is told, before the next
// row is read. Then shows kMessageWorkDone through the observer, always,
// also on an empty list, unless observer.StopRequested() answered true
// before a row was started: then that row and the ones after it are left as
// they are and no message comes. No exception of the core leaves it (memory running
// out while a row is read ends the run early, the message still comes); one
// thrown by the observer passes through.
void RunConvert(IRowStore& rows, IRunObserver& observer, IFileSystem& fs = SystemFileSystem(),
                const ConvertOptions& options = {});

}  // namespace carvelin
