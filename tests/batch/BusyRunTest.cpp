// A window's Convert run as both windows share it: what the window is told
// and when, a close asked for during the run, a second Convert during one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/BusyRun.h"
#include "batch/FileList.h"
#include "batch/MemoryRowStore.h"
#include "batch/StatusText.h"
#include "platform/PathRules.h"
#include "support/MemoryFileSystem.h"

namespace carvelin {
namespace {

using testing::MemoryFileSystem;

constexpr char kSrtWithCue[] = "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello\r\n\r\n";

using Log = std::vector<std::string>;

// Logs what it is told; the test says what the window does when it handles
// its pending events (the N-th time, from 1).
class RecordingWindow final : public IRunWindow {
 public:
  explicit RecordingWindow(Log& log) : m_log(log) {}

  void ShowBusy(bool busy) override { m_log.push_back(busy ? "busy" : "ready"); }
  void ShowRowDone(int row, const FileOutcome& outcome) override {
    m_log.push_back("done " + std::to_string(row) + (outcome.Succeeded() ? "" : " failed"));
  }
  void KeepRowInView(int row) override { m_log.push_back("view " + std::to_string(row)); }
  void HandlePendingEvents() override {
    ++m_pending;
    if (onPending) onPending(m_pending);
  }
  void CloseWindow() override { m_log.push_back("close"); }

  std::function<void(int)> onPending;

 private:
  Log& m_log;
  int m_pending = 0;
};

class LoggingNotifier final : public INotifier {
 public:
  explicit LoggingNotifier(Log& log) : m_log(log) {}
  void ShowMessage(std::u16string_view text) override {
    m_log.push_back("message " + TextToOutputBytes(text));
  }

 private:
  Log& m_log;
};

class BusyRunTest : public ::testing::Test {
 protected:
  // Lists count SubRip files, each holding a cue but the one named missing.
  void List(int count, int missing = -1) {
    for (int i = 0; i < count; ++i) {
      const std::string path = "/s/" + std::to_string(i) + ".srt";
      if (i != missing) fs.Put(path, kSrtWithCue);
      list.AddFile(std::u16string(path.begin(), path.end()));
    }
  }

  void Convert(int jobs = 1) {
    ConvertOptions options;
    options.jobs = jobs;
    run.Convert(rows, notifier, fs, options);
  }

  std::vector<std::u16string> Statuses() const {
    std::vector<std::u16string> statuses;
    for (int i = 0; i < rows.RowCount(); ++i) statuses.push_back(rows.CellText(i, kColumnStatus));
    return statuses;
  }

  Log log;
  MemoryRowStore rows;
  FileList list{rows};
  MemoryFileSystem fs;
  RecordingWindow window{log};
  LoggingNotifier notifier{log};
  BusyRun run{window};
};

TEST_F(BusyRunTest, WindowIsBusyForTheRunAndReadyBeforeTheClosingMessage) {
  List(2, 1);
  bool runningMeanwhile = false;
  window.onPending = [&](int) { runningMeanwhile = run.Running(); };

  Convert();

  EXPECT_EQ(log, (Log{"busy", "view 0", "done 0", "view 1", "done 1 failed", "view 1", "ready",
                      "message 작업 완료"}));
  EXPECT_TRUE(runningMeanwhile);
  EXPECT_FALSE(run.Running());
}

TEST_F(BusyRunTest, CloseDuringARunStopsItAfterTheFileInProgressThenCloses) {
  List(3);
  // Once the first file is done, the user closes the window.
  window.onPending = [&](int time) {
    if (time == 2) run.RequestClose();
  };

  Convert();

  EXPECT_EQ(log, (Log{"busy", "view 0", "done 0", "view 1", "ready", "close"}));
  EXPECT_EQ(Statuses(),
            (std::vector<std::u16string>{std::u16string(kStatusRewriteSucceeded), u"", u""}));
  EXPECT_TRUE(fs.Get("/s/0.UTF8.srt").has_value());
  EXPECT_FALSE(fs.Get("/s/1.UTF8.srt").has_value());
}

TEST_F(BusyRunTest, CloseBeforeTheFirstFileStartsNone) {
  List(2);
  window.onPending = [&](int) { run.RequestClose(); };

  Convert(4);

  EXPECT_EQ(log, (Log{"busy", "view 0", "ready", "close"}));
  EXPECT_EQ(Statuses(), (std::vector<std::u16string>{u"", u""}));
  EXPECT_EQ(fs.Files().size(), 2u);
}

TEST_F(BusyRunTest, CloseDuringAParallelRunLeavesEachFileWholeOrUntouched) {
  constexpr int kFiles = 300;
  List(kFiles);
  window.onPending = [&](int time) {
    if (time == 2) run.RequestClose();
  };

  Convert(4);

  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "close");
  EXPECT_EQ(std::count(log.begin(), log.end(), "message 작업 완료"), 0);
  int converted = 0;
  for (int i = 0; i < kFiles; ++i) {
    const bool written = fs.Get("/s/" + std::to_string(i) + ".UTF8.srt").has_value();
    EXPECT_EQ(written, !rows.CellText(i, kColumnStatus).empty()) << i;
    converted += written ? 1 : 0;
  }
  EXPECT_LT(converted, kFiles);
}

TEST_F(BusyRunTest, ConvertDuringARunDoesNothing) {
  List(2);
  window.onPending = [&](int) { Convert(); };

  Convert();

  EXPECT_EQ(std::count(log.begin(), log.end(), "busy"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "message 작업 완료"), 1);
}

TEST_F(BusyRunTest, CloseOutsideARunIsAtOnceAndOneDuringARunIsNotKeptForTheNext) {
  run.RequestClose();
  EXPECT_EQ(log, Log{"close"});

  // A close during the closing message comes after the run: at once too.
  List(1);
  log.clear();
  struct CloseOnMessage final : INotifier {
    BusyRun& run;
    explicit CloseOnMessage(BusyRun& r) : run(r) {}
    void ShowMessage(std::u16string_view) override { run.RequestClose(); }
  } closeOnMessage(run);
  run.Convert(rows, closeOnMessage, fs, {});
  EXPECT_EQ(log, (Log{"busy", "view 0", "done 0", "view 0", "ready", "close"}));

  log.clear();
  Convert();
  EXPECT_EQ(log.back(), "message 작업 완료");
}

TEST_F(BusyRunTest, WindowIsReadyAgainWhenItsOwnErrorEndsTheRun) {
  List(2);
  window.onPending = [&](int time) {
    if (time == 2) throw std::runtime_error("window gone");
  };

  EXPECT_THROW(Convert(), std::runtime_error);

  EXPECT_EQ(log, (Log{"busy", "view 0", "done 0", "view 1", "ready"}));
  EXPECT_FALSE(run.Running());
  window.onPending = nullptr;
  log.clear();
  Convert();
  EXPECT_EQ(log.back(), "message 작업 완료");
}

}  // namespace
}  // namespace carvelin
