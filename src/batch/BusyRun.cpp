#include "batch/BusyRun.h"

#include "batch/ConvertRun.h"
#include "batch/RunView.h"

namespace carvelin {

// Tells the window what the run does, and ends its busy look before the
// closing message or when the run leaves by any other way.
class BusyRun::Observer final : public IRunObserver {
 public:
  Observer(BusyRun& run, const IRowStore& rows, INotifier& closingMessage)
      : m_run(run), m_rows(rows), m_closingMessage(closingMessage) {
    m_run.m_running = true;
    m_run.m_window.ShowBusy(true);
    m_run.m_window.KeepRowInView(RowToKeepInView(0, m_rows.RowCount()));
    m_run.m_window.HandlePendingEvents();
  }
  ~Observer() override { End(); }
  Observer(const Observer&) = delete;
  Observer& operator=(const Observer&) = delete;

  void OnRowDone(int row, std::u16string_view, const RowResult& result) override {
    m_run.m_window.ShowRowDone(row, result.outcome);
    m_run.m_window.KeepRowInView(RowToKeepInView(row + 1, m_rows.RowCount()));
    m_run.m_window.HandlePendingEvents();
  }

  bool StopRequested() override { return m_run.m_closeRequested; }

  // Files are converted on other threads meanwhile; the window stays alive.
  void OnWait() override { m_run.m_window.HandlePendingEvents(); }

  void ShowMessage(std::u16string_view text) override {
    End();
    m_closingMessage.ShowMessage(text);
  }

 private:
  void End() {
    if (m_run.m_running) {
      m_run.m_running = false;
      m_run.m_window.ShowBusy(false);
    }
  }

  BusyRun& m_run;
  const IRowStore& m_rows;
  INotifier& m_closingMessage;
};

void BusyRun::Convert(IRowStore& rows, INotifier& closingMessage, IFileSystem& fs,
                      const ConvertOptions& options) {
  if (m_running) return;
  m_closeRequested = false;
  {
    Observer observer(*this, rows, closingMessage);
    RunConvert(rows, observer, fs, options);
  }
  if (m_closeRequested) {
    m_closeRequested = false;
    m_window.CloseWindow();
  }
}

void BusyRun::RequestClose() {
  if (m_running) {
    m_closeRequested = true;
  } else {
    m_window.CloseWindow();
  }
}

}  // namespace carvelin
