#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "batch/ConvertRun.h"
#include "batch/FileList.h"
#include "batch/MemoryRowStore.h"
#include "batch/RunObserver.h"
#include "batch/StatusText.h"
#include "platform/PathRules.h"
#include "support/MemoryFileSystem.h"

namespace carvelin {
namespace {

using testing::MemoryFileSystem;

// One cue, so a successful rewrite reports a count of 1.
constexpr char kSrtWithCue[] = "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello\r\n\r\n";
// Has no timing line, which makes the outcome "no cue" although the file can be read.
constexpr char kSrtWithoutCue[] = "just some text\r\nand more\r\n";
// Two classes, KRCC and ENCC, so one input gives two output files and a count of 2.
constexpr char kSamiTwoClasses[] =
    "<SAMI><BODY>\r\n"
    "<SYNC Start=1000><P Class=KRCC>안녕\r\n"
    "<SYNC Start=1000><P Class=ENCC>Hello\r\n"
    "<SYNC Start=3000><P Class=KRCC>&nbsp;\r\n"
    "</BODY></SAMI>\r\n";
// The text stands under no P Class, which makes the outcome "no class".
constexpr char kSamiWithoutClass[] = "<SAMI><BODY><SYNC Start=1000>text</BODY></SAMI>";

// Everything the run does, in the order it does it: reading a row's name,
// reading a file, setting a status, telling the observer, showing the
// message.
using Log = std::vector<std::u16string>;

// Logs only reads of the name column and writes of the status column; other cell accesses pass
// through unlogged, so the expected log does not depend on them. The row number is written as a
// single character, which is right for rows 0 to 9 only.
class RecordingRowStore final : public MemoryRowStore {
 public:
  explicit RecordingRowStore(Log& log) : m_log(log) {}
  std::u16string CellText(int row, int column) const override {
    if (column == kColumnName)
      m_log.push_back(u"name " + std::u16string(1, static_cast<char16_t>(u'0' + row)));
    return MemoryRowStore::CellText(row, column);
  }
  void SetCellText(int row, int column, std::u16string_view text) override {
    if (column == kColumnStatus) {
      m_log.push_back(u"status " + std::u16string(1, static_cast<char16_t>(u'0' + row)) + u" " +
                      std::u16string(text));
    }
    MemoryRowStore::SetCellText(row, column, text);
  }

 private:
  Log& m_log;
};

// Logs a read before passing it on, so that a read that fails is logged too. Writes are not
// logged; tests look at the stored files instead.
class RecordingFileSystem final : public MemoryFileSystem {
 public:
  explicit RecordingFileSystem(Log& log) : m_log(log) {}
  FileError ReadAll(std::u16string_view path, FileBytes& out) override {
    m_log.push_back(u"read " + std::u16string(path));
    return MemoryFileSystem::ReadAll(path, out);
  }

 private:
  Log& m_log;
};

class RecordingObserver final : public IRunObserver {
 public:
  explicit RecordingObserver(Log& log) : m_log(log) {}
  void OnRowDone(int row, std::u16string_view path, const RowResult& result) override {
    const FileOutcome& outcome = result.outcome;
    m_log.push_back(u"done " + std::u16string(1, static_cast<char16_t>(u'0' + row)) + u" " +
                    std::u16string(path));
    outcomes.push_back(outcome);
  }
  void ShowMessage(std::u16string_view text) override {
    m_log.push_back(u"message " + std::u16string(text));
  }
  // Answers true once stopAfterRows rows are done (never when negative).
  bool StopRequested() override {
    return stopAfterRows >= 0 && static_cast<int>(outcomes.size()) >= stopAfterRows;
  }

  std::vector<FileOutcome> outcomes;
  int stopAfterRows = -1;

 private:
  Log& m_log;
};

// An outcome in one short line: what happened, and the count, the kind of
// read error or the output that failed.
std::string Describe(const FileOutcome& o) {
  const std::string conversion =
      o.conversion == FileOutcome::Conversion::kRewriteSrt ? "srt " : "smi ";
  switch (o.kind) {
    case FileOutcome::Kind::kSucceeded:
      return conversion + "written " + std::to_string(o.count);
    case FileOutcome::Kind::kReadFailed:
      return conversion + "read failed " + std::to_string(static_cast<int>(o.error.kind));
    case FileOutcome::Kind::kNoCue:
      return conversion + "no cue";
    case FileOutcome::Kind::kNoClass:
      return conversion + "no class";
    case FileOutcome::Kind::kWriteFailed:
      return conversion + "write failed " + TextToOutputBytes(o.output);
    case FileOutcome::Kind::kUnencodable:
      return conversion + "unencodable " + TextToOutputBytes(o.output);
    case FileOutcome::Kind::kNothingToMerge:
      return conversion + "nothing to merge";
    case FileOutcome::Kind::kSyncRefused:
      return conversion + "sync refused";
  }
  return "?";
}

std::vector<std::string> Described(const std::vector<FileOutcome>& outcomes) {
  std::vector<std::string> out;
  for (const FileOutcome& o : outcomes) out.push_back(Describe(o));
  return out;
}

// Reads the status column from top to bottom, so that a whole run can be compared with one list.
std::vector<std::u16string> Statuses(const IRowStore& rows) {
  std::vector<std::u16string> statuses;
  for (int i = 0; i < rows.RowCount(); ++i) statuses.push_back(rows.CellText(i, kColumnStatus));
  return statuses;
}

TEST(ConvertRun, SetsEachStatusAsSoonAsItsConverterReturns) {
  Log log;
  RecordingRowStore rows(log);
  RecordingFileSystem fs(log);
  RecordingObserver notifier(log);
  fs.Put("/s/a.srt", kSrtWithCue);
  fs.Put("/s/b.smi", kSamiTwoClasses);
  FileList list(rows);
  list.AddFile(u"/s/a.srt");
  list.AddFile(u"/s/b.smi");
  // The list was filled through the recording store, so whatever that logged is dropped and the
  // log starts with the run.
  log.clear();

  RunConvert(rows, notifier, fs);

  // The name of row 1 is read only after row 0 has its status and was reported. Collecting the
  // results and setting them at the end would change this order.
  const Log expected = {
      u"name 0",
      u"read /s/a.srt",
      u"status 0 재기록성공",
      u"done 0 /s/a.srt",
      u"name 1",
      u"read /s/b.smi",
      u"status 1 변환성공",
      u"done 1 /s/b.smi",
      u"message 작업 완료",
  };
  EXPECT_EQ(log, expected);
  EXPECT_TRUE(fs.Get("/s/a.UTF8.srt").has_value());
  EXPECT_TRUE(fs.Get("/s/b.KRCC.srt").has_value());
  EXPECT_TRUE(fs.Get("/s/b.ENCC.srt").has_value());
}

// A list over an in-memory file system, run with a notifier that records.
class ConvertRunTest : public ::testing::Test {
 protected:
  // Adds without a look-up, so each path given becomes a row, in the order given.
  void Add(std::initializer_list<std::u16string_view> paths) {
    for (const std::u16string_view path : paths) list.AddFile(path);
  }
  void Run() { RunConvert(rows, notifier, fs); }

  MemoryFileSystem fs;
  MemoryRowStore rows;
  // Members are built in the order they are declared: rows must stand before list, and log before
  // notifier, since each is handed to the other's constructor.
  FileList list{rows};
  Log log;
  RecordingObserver notifier{log};
};

TEST_F(ConvertRunTest, FailedFileShowsInItsRowAndTheRunGoesOn) {
  fs.Put("/s/good.srt", kSrtWithCue);
  fs.Put("/s/nocue.srt", kSrtWithoutCue);
  fs.Put("/s/noclass.smi", kSamiWithoutClass);
  fs.Put("/s/good.smi", kSamiTwoClasses);
  // Failures stand before and between the good files, so a run that gave up at the first one would
  // leave later statuses empty.
  Add({u"/s/missing.srt", u"/s/nocue.srt", u"/s/good.srt", u"/s/missing.smi", u"/s/noclass.smi",
       u"/s/good.smi"});

  Run();

  const std::vector<std::u16string> expected = {
      u"재기록실패", u"재기록실패", u"재기록성공", u"변환실패", u"변환실패", u"변환성공",
  };
  EXPECT_EQ(Statuses(rows), expected);
  const std::string missing = std::to_string(static_cast<int>(FileError::Kind::kMissing));
  EXPECT_EQ(
      Described(notifier.outcomes),
      (std::vector<std::string>{"srt read failed " + missing, "srt no cue", "srt written 1",
                                "smi read failed " + missing, "smi no class", "smi written 2"}));
  // Six finished rows and one closing message.
  EXPECT_EQ(log.size(), 7u);
  EXPECT_EQ(log.back(), u"message 작업 완료");
  EXPECT_FALSE(fs.Get("/s/nocue.UTF8.srt").has_value());
  // Four files put in, plus one output for good.srt and two for good.smi; the failed rows leave
  // nothing behind.
  EXPECT_EQ(fs.Files().size(), 4u + 3u);
}

// A stop asked for while a file is converted: that file completes, no
// further file is read or written, the rows not reached keep their empty
// status, and no closing message comes. Before the first row, nothing runs.
TEST_F(ConvertRunTest, StopEndsTheRunAfterTheFileInProgress) {
  struct Case {
    const char* name;
    int stopAfterRows;
    std::vector<std::u16string> statuses;
    std::size_t files;
  };
  // The file counts are the four inputs plus the outputs: one for each SRT and two for each SAMI
  // file. Stopping after two rows gives 4 + 1 + 2 = 7, and a full run gives 4 + 6 = 10.
  const Case cases[] = {
      {"after the second file", 2, {u"재기록성공", u"변환성공", u"", u""}, 4u + 1u + 2u},
      {"before the first file", 0, {u"", u"", u"", u""}, 4u},
      {"never", -1, {u"재기록성공", u"변환성공", u"재기록성공", u"변환성공"}, 4u + 6u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets its own files, rows and observer, because outcomes left from an earlier case
    // would count towards the next stop.
    MemoryFileSystem files;
    MemoryRowStore store;
    FileList fileList(store);
    Log events;
    RecordingObserver observer(events);
    observer.stopAfterRows = c.stopAfterRows;
    for (const char* path : {"/s/1.srt", "/s/3.srt"}) files.Put(path, kSrtWithCue);
    for (const char* path : {"/s/2.smi", "/s/4.smi"}) files.Put(path, kSamiTwoClasses);
    for (std::u16string_view path : {u"/s/1.srt", u"/s/2.smi", u"/s/3.srt", u"/s/4.smi"}) {
      fileList.AddFile(path);
    }

    RunConvert(store, observer, files);

    EXPECT_EQ(Statuses(store), c.statuses);
    EXPECT_EQ(files.Files().size(), c.files);
    // A row has a status exactly when it was reported: as many outcomes as non-empty statuses.
    EXPECT_EQ(observer.outcomes.size(), static_cast<std::size_t>(std::count_if(
                                            c.statuses.begin(), c.statuses.end(),
                                            [](const std::u16string& s) { return !s.empty(); })));
    const bool messaged = std::count(events.begin(), events.end(), u"message 작업 완료") == 1;
    EXPECT_EQ(messaged, c.stopAfterRows < 0);
  }
}

TEST_F(ConvertRunTest, OutputThatCannotBeWrittenIsAFailure) {
  fs.Put("/s/a.srt", kSrtWithCue);
  fs.Put("/s/b.smi", kSamiTwoClasses);
  // From here on outputs fail when they are committed, while reading the inputs still works.
  fs.failCommit = true;
  Add({u"/s/a.srt", u"/s/b.smi"});

  Run();

  EXPECT_EQ(Statuses(rows), (std::vector<std::u16string>{u"재기록실패", u"변환실패"}));
  // The first SAMI output that failed is named.
  EXPECT_EQ(Described(notifier.outcomes),
            (std::vector<std::string>{"srt write failed /s/a.UTF8.srt",
                                      "smi write failed /s/b.KRCC.srt"}));
  // Only the two inputs are there, so a failed commit leaves no output file.
  EXPECT_EQ(fs.Files().size(), 2u);
}

TEST_F(ConvertRunTest, RowTypeFollowsTheLastThreeLettersOfTheName) {
  // Every file is missing, so the status tells only which converter ran.
  struct Case {
    std::u16string_view name;
    std::u16string_view status;
  };
  // The whole name "srt" counts as a match, "rt" is too short to match, and "movie.srtx" ends in
  // "rtx". Whatever does not match goes to the SAMI conversion.
  const Case cases[] = {
      {u"movie.srt", u"재기록실패"}, {u"MOVIE.SRT", u"재기록실패"}, {u"movie.Srt", u"재기록실패"},
      {u"srt", u"재기록실패"},       {u"movie.smi", u"변환실패"},   {u"movie.SMI", u"변환실패"},
      {u"rt", u"변환실패"},          {u"movie.srtx", u"변환실패"},
  };
  // Rows are appended straight to the store, so the names reach the run without passing through
  // the file list.
  for (const Case& c : cases) rows.AppendRow(c.name);

  Run();

  for (int i = 0; i < rows.RowCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows.CellText(i, kColumnStatus), cases[i].status);
  }
}

// With an empty folder cell the path is the name alone, and the output gets a bare name as well.
TEST_F(ConvertRunTest, BareNameIsConvertedByThatName) {
  fs.Put("movie.srt", kSrtWithCue);
  Add({u"movie.srt"});

  Run();

  EXPECT_EQ(Statuses(rows), std::vector<std::u16string>{u"재기록성공"});
  EXPECT_TRUE(fs.Get("movie.UTF8.srt").has_value());
}

TEST_F(ConvertRunTest, AnotherRunOverwritesEveryStatus) {
  fs.Put("/s/a.srt", kSrtWithCue);
  Add({u"/s/a.srt"});
  Run();
  ASSERT_EQ(Statuses(rows), std::vector<std::u16string>{u"재기록성공"});

  // Replaces the content under the same path, so the second run has a different result to show in
  // the same row.
  fs.Put("/s/a.srt", kSrtWithoutCue);
  Run();

  EXPECT_EQ(Statuses(rows), std::vector<std::u16string>{u"재기록실패"});
  // The observer keeps the outcomes of both runs, in order.
  EXPECT_EQ(Described(notifier.outcomes),
            (std::vector<std::string>{"srt written 1", "srt no cue"}));
  // Each run logs one finished row and one message.
  EXPECT_EQ(log.size(), 4u);
}

// No row means no name read, no file read and no status set, yet the closing message still comes.
TEST(ConvertRun, EmptyListShowsOnlyTheMessage) {
  Log log;
  RecordingRowStore rows(log);
  RecordingFileSystem fs(log);
  RecordingObserver notifier(log);

  RunConvert(rows, notifier, fs);

  EXPECT_EQ(log, Log{u"message 작업 완료"});
}

}  // namespace
}  // namespace carvelin
