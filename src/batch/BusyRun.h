// A Convert run as a window follows it, the same in every window: the
// window shows itself busy for the length of the run, marks each row the
// moment its file is done and keeps the row at work in view, and between
// files handles what keeps it alive. A close asked for during the run (the
// close box, Alt+F4, the Close button alike) starts no further file; the
// files in progress finish whole, and the window closes without the closing
// message. Outside a run a close is at once.
#pragma once

#include <string_view>

#include "batch/ConvertOptions.h"
#include "batch/RowStore.h"
#include "batch/RunObserver.h"
#include "platform/FileSystem.h"
#include "textfile/FileOutcome.h"

namespace carvelin {

// What a window does for its run; BusyRun calls it on the window's thread.
class IRunWindow {
 public:
  // The run begins (true) or has ended (false). While busy the window
  // shows the busy cursor, shows Delete, Delete all and Convert disabled,
  // takes no drop, and lets no input through but a close.
  virtual void ShowBusy(bool busy) = 0;
  // The file of row is done with outcome, its status cell already set: the
  // row shows it (a failure's reason on the status, which a success clears).
  virtual void ShowRowDone(int row, const FileOutcome& outcome) = 0;
  // Scrolls as little as it can so that row is in view; -1 is no row.
  virtual void KeepRowInView(int row) = 0;
  // Handles what is waiting from the window system that a run lets
  // through: painting, the frame, a close (which comes to RequestClose).
  virtual void HandlePendingEvents() = 0;
  // Closes the window at once.
  virtual void CloseWindow() = 0;

 protected:
  ~IRunWindow() = default;
};

class BusyRun {
 public:
  explicit BusyRun(IRunWindow& window) noexcept : m_window(window) {}
  BusyRun(const BusyRun&) = delete;
  BusyRun& operator=(const BusyRun&) = delete;

  [[nodiscard]] bool Running() const noexcept { return m_running; }

  // Converts rows (RunConvert), the window busy meanwhile and ready again
  // before closingMessage shows "작업 완료". Does nothing during a run. When
  // a close was asked for during it, the run stops as above and then the
  // window closes. An exception of the window passes through, the window
  // made ready again first.
  void Convert(IRowStore& rows, INotifier& closingMessage, IFileSystem& fs,
               const ConvertOptions& options);

  // A close of the window: at once outside a run, after the files in
  // progress during one.
  void RequestClose();

 private:
  class Observer;

  IRunWindow& m_window;
  bool m_running = false;
  bool m_closeRequested = false;
};

}  // namespace carvelin
