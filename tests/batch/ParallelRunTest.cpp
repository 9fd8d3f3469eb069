// A Convert run of several jobs against the run of one, with the first
// file held back so that the files after it finish first.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "batch/ConvertRun.h"
#include "batch/FileList.h"
#include "batch/MemoryRowStore.h"
#include "batch/RunObserver.h"
#include "platform/PathRules.h"
#include "support/HeldFileSystem.h"
#include "support/MemoryFileSystem.h"

namespace carvelin {
namespace {

using testing::HeldFileSystem;
using testing::MemoryFileSystem;

constexpr char kSrtWithCue[] = "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello\r\n\r\n";
// Differs from kSrtWithCue in text and times, so an output shows which of the two contents its row
// had read.
constexpr char kSrtOld[] = "7\r\n00:00:05,000 --> 00:00:06,000\r\nOld\r\n\r\n";
constexpr char kSrtWithoutCue[] = "just some text\r\n";
constexpr char kSami[] =
    "<SAMI><BODY>\r\n"
    "<SYNC Start=1000><P Class=KRCC>안녕\r\n"
    "<SYNC Start=1000><P Class=ENCC>Hello\r\n"
    "</BODY></SAMI>\r\n";
// Has the same classes as kSami but other captions, so that the two files write the same output
// names and the bytes left behind tell whose output came last.
constexpr char kSamiOther[] =
    "<SAMI><BODY>\r\n"
    "<SYNC Start=2000><P Class=KRCC>잘 가\r\n"
    "<SYNC Start=2000><P Class=ENCC>Bye\r\n"
    "</BODY></SAMI>\r\n";

// What the observer is told, each call checked to come on the thread that
// started the run.
class RecordingObserver final : public IRunObserver {
 public:
  // Puts the row, path, kind, count and output into one line, so comparing two runs' lists
  // compares both the results and the order they were told in.
  void OnRowDone(int row, std::u16string_view path, const RowResult& result) override {
    const FileOutcome& outcome = result.outcome;
    Check();
    done.push_back(std::to_string(row) + " " + TextToOutputBytes(path) + " " +
                   std::to_string(static_cast<int>(outcome.kind)) + " " +
                   std::to_string(outcome.count) + " " + TextToOutputBytes(outcome.output));
  }
  void OnWait() override { Check(); }
  void ShowMessage(std::u16string_view) override {
    Check();
    ++messages;
  }

  std::vector<std::string> done;
  int messages = 0;
  bool otherThread = false;

 private:
  void Check() {
    if (std::this_thread::get_id() != m_thread) otherThread = true;
  }
  // Taken when the observer is built, so the observer has to be created on the thread that then
  // calls RunConvert.
  std::thread::id m_thread = std::this_thread::get_id();
};

struct RunResult {
  std::map<std::string, std::string> files;
  std::vector<std::u16string> statuses;
  std::vector<std::string> done;
};

// Runs the paths as a list with the given number of jobs and gathers what can be compared. The run
// works through fs, while files is the memory behind it, from which the final contents are copied.
// For a plain memory file system both are the same object.
RunResult RunList(IFileSystem& fs, const MemoryFileSystem& files,
                  const std::vector<std::u16string>& paths, int jobs, RecordingObserver& observer) {
  MemoryRowStore rows;
  FileList list(rows);
  for (const std::u16string& path : paths) list.AddFile(path);
  ConvertOptions options;
  options.jobs = jobs;
  RunConvert(rows, observer, fs, options);
  RunResult result{files.Files(), {}, observer.done};
  for (int i = 0; i < rows.RowCount(); ++i)
    result.statuses.push_back(rows.CellText(i, kColumnStatus));
  return result;
}

TEST(ParallelRun, OutputsAndOrderAreThoseOfOneJobWhileLaterFilesFinishFirst) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    std::vector<std::u16string> rows;  // the first is held back
    std::string heldOutput;            // an output of the first row ("" when it fails)
    std::string overtaking;            // a later row's output, written while the first waits
  };
  // Each case has rows that depend on the first one, or a first row that fails, and one unrelated
  // row free to overtake it. In the first case /s/a.UTF8.srt starts without a cue and gets one
  // from the output of /s/a.srt: read too early it would fail, read in order it gives
  // /s/a.UTF8.UTF8.srt. In the third, /s/b.srt writes over /s/b.UTF8.srt, so the old text has to
  // be read before that.
  const Case cases[] = {
      {"a row reads an earlier row's SubRip output",
       {{"/s/a.srt", kSrtWithCue}, {"/s/a.UTF8.srt", kSrtWithoutCue}, {"/s/c.srt", kSrtWithCue}},
       {u"/s/a.srt", u"/s/a.UTF8.srt", u"/s/c.srt"},
       "/s/a.UTF8.srt",
       "/s/c.UTF8.srt"},
      {"a row reads an earlier row's SAMI output",
       {{"/s/x.smi", kSami}, {"/s/c.srt", kSrtWithCue}},
       {u"/s/x.smi", u"/s/x.KRCC.srt", u"/s/c.srt"},
       "/s/x.KRCC.srt",
       "/s/c.UTF8.srt"},
      {"a row writes what an earlier row reads",
       {{"/s/b.UTF8.srt", kSrtOld}, {"/s/b.srt", kSrtWithCue}, {"/s/c.smi", kSami}},
       {u"/s/b.UTF8.srt", u"/s/b.srt", u"/s/c.smi"},
       "/s/b.UTF8.UTF8.srt",
       "/s/c.ENCC.srt"},
      {"two rows write the same outputs: the later one's stay",
       {{"/s/m.smi", kSami}, {"/s/m.SMI", kSamiOther}, {"/s/c.srt", kSrtWithCue}},
       {u"/s/m.smi", u"/s/m.SMI", u"/s/c.srt"},
       "/s/m.KRCC.srt",
       "/s/c.UTF8.srt"},
      {"a failed file touches no other",
       {{"/s/c.srt", kSrtWithCue}, {"/s/d.srt", kSrtWithoutCue}, {"/s/e.smi", kSami}},
       {u"/s/missing.srt", u"/s/c.srt", u"/s/d.srt", u"/s/e.smi"},
       "",
       "/s/e.KRCC.srt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem oneByOne;
    MemoryFileSystem files;
    HeldFileSystem held(files);
    for (const auto& [path, bytes] : c.files) {
      oneByOne.Put(path, bytes);
      files.Put(path, bytes);
    }
    // Keeps the first row's file waiting until the overtaking output is written, which makes the
    // later row finish first on every run instead of by chance.
    held.Hold(TextToOutputBytes(c.rows.front()), c.overtaking);

    RecordingObserver first;
    // The run of one job on a plain file system sets the standard, so the cases need not spell out
    // the contents, statuses or order they expect.
    const RunResult expected = RunList(oneByOne, oneByOne, c.rows, 1, first);
    RecordingObserver observer;
    const RunResult result = RunList(held, files, c.rows, 4, observer);

    EXPECT_EQ(result.files, expected.files);
    EXPECT_EQ(result.statuses, expected.statuses);
    EXPECT_EQ(result.done, expected.done);
    // The closing message comes once for the run, not once for each job.
    EXPECT_EQ(observer.messages, 1);
    EXPECT_FALSE(observer.otherThread);
    // The later file was written while the first one waited.
    EXPECT_FALSE(held.TimedOut());
    const std::vector<std::string> committed = held.Committed();
    const auto overtaking = std::find(committed.begin(), committed.end(), c.overtaking);
    // The order check below is skipped when the first row fails and has no output, so this one
    // makes sure that the later output was written at all.
    EXPECT_NE(overtaking, committed.end());
    if (!c.heldOutput.empty()) {
      EXPECT_LT(overtaking, std::find(committed.begin(), committed.end(), c.heldOutput));
    }
  }
}

// A row store that counts the rows whose name has been read.
class CountingRowStore final : public MemoryRowStore {
 public:
  std::u16string CellText(int row, int column) const override {
    // CellText is const, which is why highest is mutable. It holds the largest row index read so
    // far, not a number of calls.
    if (column == kColumnName) highest = std::max(highest, row);
    return MemoryRowStore::CellText(row, column);
  }
  mutable int highest = -1;
};

// However slow the first file, the run reads only so far ahead of it: the
// outcomes it keeps for rows it cannot commit yet stay few.
TEST(ParallelRun, SlowFirstFileHoldsTheRunWithinAFewHundredRows) {
  constexpr int kRows = 2000;
  MemoryFileSystem files;
  HeldFileSystem fs(files);
  CountingRowStore rows;
  FileList list(rows);
  for (int i = 0; i < kRows; ++i) {
    const std::string path = "/s/" + std::to_string(i) + ".srt";
    files.Put(path, kSrtWithCue);
    list.AddFile(std::u16string(path.begin(), path.end()));
  }
  // The last row's output never comes while the first row waits.
  fs.Hold("/s/0.srt", "/s/" + std::to_string(kRows - 1) + ".UTF8.srt",
          std::chrono::milliseconds(300));
  int highestWhileHeld = -1;
  class Observer final : public IRunObserver {
   public:
    Observer(const CountingRowStore& rows, int& highest) : m_rows(rows), m_highest(highest) {}
    void OnRowDone(int row, std::u16string_view, const RowResult&) override {
      // Row 0 is reported once its hold is over, so the highest row read by then shows how far the
      // run had gone ahead while it waited.
      if (row == 0) m_highest = m_rows.highest;
    }
    void ShowMessage(std::u16string_view) override {}

   private:
    const CountingRowStore& m_rows;
    int& m_highest;
  } observer(rows, highestWhileHeld);
  ConvertOptions options;
  options.jobs = 4;

  RunConvert(rows, observer, fs, options);

  EXPECT_TRUE(fs.TimedOut());
  // Without a limit on reading ahead, the other jobs could have gone on through all 2000 rows
  // during the wait.
  EXPECT_LT(highestWhileHeld, 1000);
  // Holding back must not lose rows: once the first file is through, each of the 2000 outputs is
  // still written.
  EXPECT_EQ(fs.Committed().size(), static_cast<std::size_t>(kRows));
  EXPECT_EQ(rows.CellText(kRows - 1, kColumnStatus), u"재기록성공");
}

// Asked to stop, the run starts no further file: every row has its status
// and its output, or neither, and no closing message comes.
TEST(ParallelRun, StopLeavesEachFileWholeOrUntouched) {
  constexpr int kRows = 2000;
  // -1 asks for the stop before any row is done; 0 and 10 ask for it once that row has been
  // reported.
  for (const int stopAfter : {-1, 0, 10}) {
    SCOPED_TRACE(stopAfter);
    MemoryFileSystem fs;
    MemoryRowStore rows;
    FileList list(rows);
    for (int i = 0; i < kRows; ++i) {
      const std::string path = "/s/" + std::to_string(i) + ".srt";
      fs.Put(path, kSrtWithCue);
      list.AddFile(std::u16string(path.begin(), path.end()));
    }
    class Observer final : public IRunObserver {
     public:
      explicit Observer(int stopAfter) : m_stopAfter(stopAfter) {}
      void OnRowDone(int row, std::u16string_view, const RowResult&) override {
        // Sets the stop from the chosen row on. For -1 this stores false, but StopRequested
        // answers true by itself in that case.
        if (row >= m_stopAfter) m_stop = m_stopAfter >= 0;
      }
      bool StopRequested() override { return m_stopAfter < 0 || m_stop; }
      void ShowMessage(std::u16string_view) override { ++messages; }
      int messages = 0;

     private:
      int m_stopAfter;
      bool m_stop = false;
    } observer(stopAfter);
    ConvertOptions options;
    options.jobs = 4;

    RunConvert(rows, observer, fs, options);

    EXPECT_EQ(observer.messages, 0);
    int converted = 0;
    for (int i = 0; i < kRows; ++i) {
      const bool output = fs.Get("/s/" + std::to_string(i) + ".UTF8.srt").has_value();
      // The output and the status must be there together or be missing together. A file written
      // without its status, or a status without its file, fails here.
      EXPECT_EQ(output, !rows.CellText(i, kColumnStatus).empty()) << i;
      if (output) ++converted;
    }
    // Rows are reported in order, so a stop asked for at row 10 comes after rows 0 to 10, at least
    // 11 files. For -1 the bound is 0. Files already under way may still finish, so the upper
    // bound just says that the run ended early.
    EXPECT_GE(converted, stopAfter + 1);
    EXPECT_LT(converted, kRows);
  }
}

}  // namespace
}  // namespace carvelin
