// Memory running out in the batch is said as such: the file list does not
// take a path it could not look up for "not a subtitle file", says which
// path it could not list and which rows it could not delete, and a run
// tells the row it could not read or mark as out of memory instead of
// ending as if every row were done.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/ConvertRun.h"
#include "batch/FileList.h"
#include "batch/MemoryRowStore.h"
#include "batch/RunObserver.h"
#include "support/MemoryFileSystem.h"

namespace carvelin {
namespace {

constexpr char kSrtWithCue[] = "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello\r\n\r\n";

// Rows whose reading or whose status runs out of memory at one row, or
// whose reading fails for another reason.
class FailingRowStore final : public MemoryRowStore {
 public:
  int failReadAt = -1;
  int failStatusAt = -1;
  int failFolderAt = -1;
  int failDeleteAt = -1;
  bool otherError = false;

  std::u16string CellText(int row, int column) const override {
    if (row == failReadAt && column != kColumnStatus) {
      if (otherError) throw std::runtime_error("the list is gone");
      throw std::bad_alloc();
    }
    return MemoryRowStore::CellText(row, column);
  }
  void SetCellText(int row, int column, std::u16string_view text) override {
    if (row == failStatusAt && column == kColumnStatus) throw std::bad_alloc();
    if (row == failFolderAt && column == kColumnFolder) throw std::bad_alloc();
    MemoryRowStore::SetCellText(row, column, text);
  }
  void DeleteRow(int row) override {
    if (row == failDeleteAt) throw std::bad_alloc();
    MemoryRowStore::DeleteRow(row);
  }
};

class TellingObserver final : public IRunObserver {
 public:
  void OnRowDone(int row, std::u16string_view path, const RowResult& result) override {
    const FileOutcome& outcome = result.outcome;
    std::u16string line = std::u16string(1, static_cast<char16_t>(u'0' + row)) + u" ";
    line += path;
    if (outcome.Succeeded()) {
      line += u" ok";
    } else if (outcome.kind == FileOutcome::Kind::kReadFailed &&
               outcome.error.kind == FileError::Kind::kOutOfMemory) {
      line += u" out of memory";
    } else {
      line += u" failed";
    }
    told.push_back(line);
  }
  void ShowMessage(std::u16string_view) override { told.push_back(u"message"); }

  std::vector<std::u16string> told;
};

TEST(OutOfMemory, FindFileSaysSoRatherThanRefusingThePath) {
  FailingRowStore rows;
  FileList list(rows);
  list.AddFile(u"/s/a.srt");
  rows.failReadAt = 0;
  // The index is built again from the rows when their count changed.
  rows.AppendRow(u"b.srt");
  EXPECT_EQ(list.FindFile(u"/s/c.srt"), kFindOutOfMemory);
  // A path that is not a subtitle file is refused before the rows are read.
  EXPECT_EQ(list.FindFile(u"/s/c.txt"), kNotSubtitleFile);
  rows.failReadAt = -1;
  EXPECT_EQ(list.FindFile(u"/s/c.srt"), kNotListed);
}

TEST(OutOfMemory, AddFileSaysThePathWasNotListed) {
  FailingRowStore rows;
  FileList list(rows);
  EXPECT_TRUE(list.AddFile(u"/s/a.srt"));
  rows.failFolderAt = 1;
  EXPECT_FALSE(list.AddFile(u"/s/b.srt"));
  // No row named b.srt without its folder is left to convert.
  EXPECT_EQ(rows.RowCount(), 1);
  EXPECT_EQ(list.FindFile(u"/s/b.srt"), kNotListed);
}

TEST(OutOfMemory, DeleteSelectedSaysWhatIsStillListed) {
  FailingRowStore rows;
  FileList list(rows);
  for (const std::u16string_view path : {u"/s/a.srt", u"/s/b.srt", u"/s/c.srt", u"/s/d.srt"}) {
    ASSERT_TRUE(list.AddFile(path));
  }
  for (const int row : {0, 2, 3}) rows.SetSelected(row, true);
  // Row 0 goes; the second deletion (of c.srt, now row 1) fails.
  rows.failDeleteAt = 1;
  const FileList::Deletion deletion = list.DeleteSelected();
  EXPECT_EQ(deletion.deleted, 1);
  EXPECT_TRUE(deletion.outOfMemory);
  EXPECT_EQ(rows.RowCount(), 3);
  EXPECT_EQ(list.FindFile(u"/s/c.srt"), 1);
}

#if GTEST_HAS_DEATH_TEST && !defined(_WIN32)
// An error that is not a lack of memory is not caught, so it cannot be
// reported as one (or as "not a subtitle file").
TEST(OutOfMemoryDeathTest, AnotherErrorIsNotTakenForALackOfMemory) {
  FailingRowStore rows;
  FileList list(rows);
  list.AddFile(u"/s/a.srt");
  rows.failReadAt = 0;
  rows.otherError = true;
  rows.AppendRow(u"b.srt");
  EXPECT_DEATH((void)list.FindFile(u"/s/c.srt"), "");
}
#endif

TEST(OutOfMemory, ARunTellsTheRowItCouldNotFinish) {
  struct Case {
    const char* name;
    int jobs;
    int failReadAt;
    int failStatusAt;
    std::vector<std::u16string> told;
  };
  const std::vector<std::u16string> readFails = {u"0 /s/a.srt ok", u"1  out of memory", u"message"};
  const std::vector<std::u16string> statusFails = {u"0 /s/a.srt ok", u"1 /s/b.srt out of memory",
                                                   u"message"};
  const Case cases[] = {
      {"a row not read, one job", 1, 1, -1, readFails},
      {"a row not read, four jobs", 4, 1, -1, readFails},
      {"a status not set, one job", 1, -1, 1, statusFails},
      {"a status not set, four jobs", 4, -1, 1, statusFails},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::MemoryFileSystem fs;
    FailingRowStore rows;
    FileList list(rows);
    for (const char* path : {"/s/a.srt", "/s/b.srt", "/s/c.srt"}) {
      fs.Put(path, kSrtWithCue);
      list.AddFile(std::u16string(path, path + 8));
    }
    rows.failReadAt = c.failReadAt;
    rows.failStatusAt = c.failStatusAt;
    TellingObserver observer;
    ConvertOptions options;
    options.jobs = c.jobs;
    RunConvert(rows, observer, fs, options);
    EXPECT_EQ(observer.told, c.told);
  }
}

}  // namespace
}  // namespace carvelin
