// The Convert run with files converted side by side on threads of its own,
// for RunConvert with more than one job. The rows are read, the statuses set
// and the observer told on the calling thread, strictly in row order.
#pragma once

#include "batch/ConvertOptions.h"
#include "batch/RowStore.h"
#include "batch/RunObserver.h"
#include "platform/FileSystem.h"

namespace carvelin::detail {

enum class ParallelEnd {
  kDone,      // every row was read; the closing message is due
  kStopped,   // the observer asked to stop; no message
  kNoThread,  // not even one thread could be started; nothing was done
};

// RunConvert's work with options.jobs > 1 but the closing message (see
// RunConvert).
[[nodiscard]] ParallelEnd RunConvertInParallel(IRowStore& rows, IRunObserver& observer,
                                               IFileSystem& fs, const ConvertOptions& options);

}  // namespace carvelin::detail
