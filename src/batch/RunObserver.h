// What a Convert run tells the one who started it: the outcome of each row
// as its file is done, and at the end the closing message. The window marks
// rows and shows a message box through it, the command line prints its
// status and reason lines.
#pragma once

#include <string_view>

#include "batch/RowResult.h"

namespace carvelin {

// Shows the closing message of a Convert run and returns when the user has
// closed it. The window realises it with a modal message box.
class INotifier {
 public:
  virtual ~INotifier() = default;
  virtual void ShowMessage(std::u16string_view text) = 0;
};

// Follows a Convert run row by row; ShowMessage comes once, after the last
// row, unless the run was stopped.
class IRunObserver : public INotifier {
 public:
  // The file of row (its full path: folder + name) is done, with that
  // result; the row's status cell is already set. Called once per row, in
  // row order, on the thread that started the run: in a run of one job
  // before the next row is read, in a run of more as soon as this row and
  // every row before it are done.
  virtual void OnRowDone(int row, std::u16string_view path, const RowResult& result) = 0;

  // Asked on the run's own thread before each file is started. Once it
  // answers true the run starts no further file: the files in progress
  // complete (their outputs whole, their rows set and told as usual), the
  // rows not reached keep their status, and the run ends without the
  // closing message. A window closed during a run stops it this way.
  virtual bool StopRequested() { return false; }

  // Called on the thread that started the run, every few tens of
  // milliseconds, while it waits for the file of the next row to finish on
  // another thread (never in a run of one job). A window handles its
  // pending repaints here.
  virtual void OnWait() {}
};

}  // namespace carvelin
