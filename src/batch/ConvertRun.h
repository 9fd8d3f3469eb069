// The Convert run: every row, top to bottom, through the converter of its
// file type, the outcome's status written into the row and the outcome told
// to the observer, then the closing message.
#pragma once

#include <string_view>

#include "batch/ConvertOptions.h"
#include "batch/RowResult.h"
#include "batch/RowStore.h"
#include "batch/RunObserver.h"
#include "platform/FileSystem.h"
#include "textfile/InputFormat.h"

namespace carvelin {

// The file of a listed row (path = folder + name) converted by its format
// as options.choices say: its outputs beside it, or placed by
// options.outputs when set (see OutputPlan). Never throws.
[[nodiscard]] RowResult ConvertListedFile(std::u16string_view path, const InputFormat& format,
                                          IFileSystem& fs, const ConvertOptions& options) noexcept;

// Converts every row, full path = folder + name, each by the format of its
// name (FormatOfRow) through ConvertListedFile. Each row's status cell is set to
// StatusText(outcome) (batch/OutcomeText.h: kStatusRewriteSucceeded or
// kStatusRewriteFailed, kStatusConvertSucceeded or kStatusConvertFailed)
// and observer.OnRowDone is told, strictly in row order, on the calling
// thread. Then shows kMessageWorkDone through the observer, always, also on
// an empty list, unless observer.StopRequested() answered true (it is asked
// before each file is started): then no further file starts, the files in
// progress complete and their rows are set and told as usual, the rows not
// started keep their status, and no message comes.
//
// With options.jobs of 1, each file is converted on the calling thread as
// its row is read, its status set before the next row is read. With more,
// up to that many files are converted at once on threads of the run's own
// while the calling thread reads rows ahead, sets statuses and tells the
// observer (OnWait while it waits). A row starts only after every earlier
// row whose files it may touch (RowConflicts, its outputs where
// options.outputs places them): the outputs on disk are those of the run
// of one job, and one file's failure touches no other. At most
// max(256, 64 x jobs) rows are read ahead of the next to be committed.
// Falls back to one job when no thread can be started.
//
// No exception of the core leaves it: memory running out while a row is
// read or its status set is told to the observer as that row's outcome
// (out of memory, with as much of its path as was read) and ends the run
// after it, the message still coming. One thrown by the observer passes
// through, once every file being converted is done.
void RunConvert(IRowStore& rows, IRunObserver& observer, IFileSystem& fs = SystemFileSystem(),
                const ConvertOptions& options = {});

}  // namespace carvelin
