#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/FileList.h"
#include "batch/Formats.h"
#include "batch/MemoryRowStore.h"

namespace carvelin {
namespace {

// The name only labels a failure through SCOPED_TRACE.
struct PathCase {
  const char* name;
  std::u16string_view path;
};

TEST(FileListFindFile, AcceptsSubtitleFiles) {
  const PathCase cases[] = {
      {"lower-case srt", u"/subs/movie.srt"},
      {"upper-case SMI", u"/subs/Movie.SMI"},
      {"upper-case SRT", u"/subs/Movie.SRT"},
      {"mixed case", u"/subs/movie.sMi"},
      {"bare name", u"movie.srt"},
      {"dots in folder and name", u"/sub.s/movie.part1.smi"},
      {"name that is only the extension", u"/subs/.srt"},
      {"backslashes in the path", u"C:\\subs\\Movie.SMI"},
  };
  MemoryRowStore rows;
  const FileList list(rows);
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The list is empty, so kNotListed here means that the path was accepted as a subtitle file.
    EXPECT_EQ(list.FindFile(c.path), kNotListed);
  }
}

// The list takes what the run can convert: every format's inputs, and
// nothing a longer or shorter piece of their extensions makes.
TEST(FileListFindFile, TakesExactlyTheExtensionsOfTheFormats) {
  MemoryRowStore rows;
  const FileList list(rows);
  for (const InputFormat* format : InputFormats()) {
    const std::u16string extension(format->extension);
    std::u16string upper = extension;
    for (char16_t& c : upper) {
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    }
    SCOPED_TRACE(std::string(extension.begin(), extension.end()));
    EXPECT_EQ(list.FindFile(u"/subs/movie" + extension), kNotListed);
    EXPECT_EQ(list.FindFile(u"/subs/movie" + upper), kNotListed);
    EXPECT_EQ(list.FindFile(u"/subs/movie" + extension + u"x"), kNotSubtitleFile);
    EXPECT_EQ(list.FindFile(u"/subs/movie" + extension.substr(0, extension.size() - 1)),
              kNotSubtitleFile);
  }
}

TEST(FileListFindFile, RefusesOtherPaths) {
  // Some extensions are pieces of the text "srt;smi", such as "sr" and "t;s". A plain substring
  // search in that text would accept them, so the comparison has to be with whole entries.
  const PathCase cases[] = {
      {"no dot", u"/subs/movie"},
      {"dot only in a folder name", u"/subs.old/movie"},
      {"dot in a folder, none in the name", u"/subs.srt/movie"},
      {"trailing separator", u"/subs/movie.srt/"},
      {"shorter extension", u"/subs/movie.sr"},
      {"longer extension", u"/subs/movie.srtx"},
      {"other extension", u"/subs/movie.txt"},
      {"piece across the separator of the list", u"/subs/movie.t;s"},
      {"the whole list", u"/subs/movie.srt;smi"},
      {"empty extension", u"/subs/movie."},
      {"trailing space", u"/subs/movie.srt "},
      {"full-width letters are not folded", u"/subs/movie.\uFF33\uFF32\uFF34"},
      {"empty path", u""},
  };
  MemoryRowStore rows;
  const FileList list(rows);
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(list.FindFile(c.path), kNotSubtitleFile);
  }
}

TEST(FileListAddFile, SplitsNameAndFolderAtTheLastSeparator) {
  struct Case {
    std::u16string_view path;
    std::u16string_view name;
    std::u16string_view folder;
  };
  // The separator stays with the folder, so folder and name put together give the path back:
  // "a/b/" and "c.smi" make "a/b/c.smi". A path without a separator has an empty folder.
  const Case cases[] = {
    {u"/subs/movie.srt", u"movie.srt", u"/subs/"},
    {u"a/b/c.smi", u"c.smi", u"a/b/"},
    {u"/movie.srt", u"movie.srt", u"/"},
    {u"movie.srt", u"movie.srt", u""},
#if defined(_WIN32)
    // Both separate folders on Windows.
    {u"C:\\subs\\m.srt", u"m.srt", u"C:\\subs\\"},
    {u"C:\\a/b\\c.smi", u"c.smi", u"C:\\a/b\\"},
    {u"C:/a\\b/c.smi", u"c.smi", u"C:/a\\b/"},
#else
    // An ordinary character in a POSIX name.
    {u"C:\\subs\\m.srt", u"C:\\subs\\m.srt", u""},
#endif
  };
  MemoryRowStore rows;
  FileList list(rows);
  for (const Case& c : cases) list.AddFile(c.path);
  // Has to hold before the loop, which uses the row number as an index into cases.
  ASSERT_EQ(rows.RowCount(), static_cast<int>(std::size(cases)));
  for (int i = 0; i < rows.RowCount(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(rows.CellText(i, kColumnName), c.name);
    EXPECT_EQ(rows.CellText(i, kColumnFolder), c.folder);
    EXPECT_EQ(rows.CellText(i, kColumnStatus), u"");
  }
}

// The order every way in follows: test, then add only what is new.
void BringIn(FileList& list, std::u16string_view path) {
  // A result from 0 up is the row that already holds the path.
  if (list.FindFile(path) < 0) list.AddFile(path);
}

std::vector<std::u16string> FullPaths(const IRowStore& rows) {
  std::vector<std::u16string> paths;
  for (int i = 0; i < rows.RowCount(); ++i) {
    // No separator is put in between, because the folder cell ends with its own.
    paths.push_back(rows.CellText(i, kColumnFolder) + rows.CellText(i, kColumnName));
  }
  return paths;
}

TEST(FileListFindFile, FindsTheRowOfAListedPath) {
  MemoryRowStore rows;
  FileList list(rows);
  list.AddFile(u"/subs/a.srt");
  list.AddFile(u"/subs/Movie.srt");
  list.AddFile(u"movie.smi");
  EXPECT_EQ(list.FindFile(u"/subs/Movie.srt"), 1);
  EXPECT_EQ(list.FindFile(u"movie.smi"), 2);
  // A path without a folder matches only a row without one.
  EXPECT_EQ(list.FindFile(u"/subs/movie.smi"), kNotListed);
}

TEST(FileListFindFile, DifferentSpellingsAreDifferentFiles) {
  MemoryRowStore rows;
  FileList list(rows);
  BringIn(list, u"/subs/Movie.srt");
  const std::u16string_view others[] = {
      u"/subs/./Movie.srt",  // a relative part
      u"subs/Movie.srt",
  };
  for (const std::u16string_view path : others) BringIn(list, path);
  // Nothing is normalised: "./" and a missing leading slash each make a new row, giving three in
  // all.
  ASSERT_EQ(rows.RowCount(), 1 + static_cast<int>(std::size(others)));
  for (int i = 0; i < static_cast<int>(std::size(others)); ++i)
    EXPECT_EQ(list.FindFile(others[i]), i + 1);
}

// Names that differ only in case are different files on POSIX and one file
// on Windows, where Mixed.SRT and mixed.srt must not be listed twice.
TEST(FileListFindFile, NamesThatDifferInCase) {
  MemoryRowStore rows;
  FileList list(rows);
  // The first three differ in the case of name, extension or folder, the next two in the case of a
  // letter outside ASCII, and the last two only in the extension, since Hangul has no case.
  const std::u16string_view paths[] = {
      u"/subs/Mixed.SRT",         u"/subs/mixed.srt",        u"/SUBS/MIXED.srt",
      u"/subs/\u00C9t\u00E9.smi",  // Été
      u"/subs/\u00E9T\u00C9.smi",  // éTÉ
      u"/subs/\uD55C\uAE00.srt",  u"/subs/\uD55C\uAE00.SRT",
  };
  for (const std::u16string_view path : paths) BringIn(list, path);
#if defined(_WIN32)
  // The spelling that came first is the one kept in the row.
  EXPECT_EQ(FullPaths(rows),
            (std::vector<std::u16string>{u"/subs/Mixed.SRT", u"/subs/\u00C9t\u00E9.smi",
                                         u"/subs/\uD55C\uAE00.srt"}));
  EXPECT_EQ(list.FindFile(u"/Subs/MIXED.Srt"), 0);
  // Ignoring case does not make the two separators equal, although both separate folders on
  // Windows.
  EXPECT_EQ(list.FindFile(u"\\subs\\mixed.srt"), kNotListed);  // another spelling still
#else
  EXPECT_EQ(rows.RowCount(), static_cast<int>(std::size(paths)));
  for (int i = 0; i < static_cast<int>(std::size(paths)); ++i)
    EXPECT_EQ(list.FindFile(paths[i]), i);
#endif
}

// Repeats are dropped even with other files in between, and the first appearance decides the
// order.
TEST(FileListFindFile, SamePathTwiceIsListedOnce) {
  MemoryRowStore rows;
  FileList list(rows);
  for (const std::u16string_view path :
       {u"/s/a.srt", u"/s/b.smi", u"/s/a.srt", u"/s/b.smi", u"/s/a.srt"}) {
    BringIn(list, path);
  }
  EXPECT_EQ(FullPaths(rows), (std::vector<std::u16string>{u"/s/a.srt", u"/s/b.smi"}));
}

TEST(FileListFindFile, FirstMatchingRowWins) {
  // Looked up before every addition, the list adds each row to what it
  // remembers; otherwise it reads the rows when first asked.
  for (const bool lookUpFirst : {false, true}) {
    SCOPED_TRACE(lookUpFirst ? "looked up before each addition" : "added without looking");
    MemoryRowStore rows;
    FileList list(rows);
    for (const std::u16string_view path : {u"/s/x.srt", u"/s/a.srt", u"/s/y.srt", u"/s/a.srt"}) {
      if (lookUpFirst) (void)list.FindFile(path);
      list.AddFile(path);
    }
    EXPECT_EQ(list.FindFile(u"/s/a.srt"), 1);
    // Once the first copy goes, the later one is found where it now stands.
    rows.SetSelected(1, true);
    ASSERT_EQ(list.DeleteSelected().deleted, 1);
    EXPECT_EQ(list.FindFile(u"/s/a.srt"), 2);
  }
}

// Counts the cell reads of the list's logic.
class CountingRowStore final : public MemoryRowStore {
 public:
  std::u16string CellText(int row, int column) const override {
    ++cellReads;
    return MemoryRowStore::CellText(row, column);
  }
  // Mutable because CellText is const. Tests set it back to 0 to measure one phase alone.
  mutable long cellReads = 0;
};

std::u16string NumberedPath(int i) {
  // The digits are ASCII, so widening them one by one gives the right UTF-16 text: 7 becomes
  // "/subs/7.smi".
  const std::string digits = std::to_string(i);
  return u"/subs/" + std::u16string(digits.begin(), digits.end()) + u".smi";
}

TEST(FileListIndex, BringingInPathsReadsEachRowAFewTimesAtMost) {
  constexpr int kPaths = 5000;
  CountingRowStore rows;
  FileList list(rows);
  // Every path twice: the second round finds them all listed.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < kPaths; ++i) BringIn(list, NumberedPath(i));
  }
  ASSERT_EQ(rows.RowCount(), kPaths);
  EXPECT_EQ(list.FindFile(NumberedPath(kPaths - 1)), kPaths - 1);
  // A scan of every row for every path would read n * n / 2 cells.
  EXPECT_LE(rows.cellReads, 10L * kPaths);

  // Building the index again after a deletion reads each row once.
  rows.cellReads = 0;
  rows.SetSelected(0, true);
  ASSERT_EQ(list.DeleteSelected().deleted, 1);
  for (int i = 0; i < kPaths; ++i) BringIn(list, NumberedPath(i));
  EXPECT_EQ(rows.RowCount(), kPaths);
  EXPECT_EQ(list.FindFile(NumberedPath(0)), kPaths - 1);
  EXPECT_LE(rows.cellReads, 10L * kPaths);
}

TEST(FileListIndex, FollowsDeletedRows) {
  MemoryRowStore rows;
  FileList list(rows);
  for (const std::u16string_view path : {u"/s/a.srt", u"/s/b.srt", u"/s/c.srt", u"/s/d.srt"})
    BringIn(list, path);
  rows.SetSelected(1, true);
  rows.SetSelected(2, true);
  ASSERT_EQ(list.DeleteSelected().deleted, 2);
  EXPECT_EQ(list.FindFile(u"/s/a.srt"), 0);
  EXPECT_EQ(list.FindFile(u"/s/d.srt"), 1);
  EXPECT_EQ(list.FindFile(u"/s/b.srt"), kNotListed);
  BringIn(list, u"/s/c.srt");
  BringIn(list, u"/s/d.srt");
  EXPECT_EQ(FullPaths(rows), (std::vector<std::u16string>{u"/s/a.srt", u"/s/d.srt", u"/s/c.srt"}));
  EXPECT_EQ(list.FindFile(u"/s/c.srt"), 2);
}

TEST(FileListIndex, NoticesRowsChangedBehindItsBack) {
  MemoryRowStore rows;
  FileList list(rows);
  BringIn(list, u"/s/a.srt");
  BringIn(list, u"/s/b.srt");

  // Emptied, as the window's Delete all does, then filled through the list
  // to the same count before the next look-up.
  rows.DeleteAllRows();
  list.AddFile(u"/s/c.srt");
  list.AddFile(u"/s/d.srt");
  // There were two rows before and there are two now, so comparing row counts at look-up time
  // would not reveal the change, and a.srt would still be found at row 0.
  EXPECT_EQ(list.FindFile(u"/s/a.srt"), kNotListed);
  EXPECT_EQ(list.FindFile(u"/s/d.srt"), 1);

  // A row added by other hands.
  rows.AppendRow(u"e.smi");
  // The folder is written after the row was appended, so the row's full path is complete only from
  // here on.
  rows.SetCellText(2, kColumnFolder, u"/t/");
  EXPECT_EQ(list.FindFile(u"/t/e.smi"), 2);
  // The row the store added on its own counts as listed, so this adds nothing and f.srt becomes
  // row 3.
  BringIn(list, u"/t/e.smi");
  BringIn(list, u"/s/f.srt");
  EXPECT_EQ(FullPaths(rows),
            (std::vector<std::u16string>{u"/s/c.srt", u"/s/d.srt", u"/t/e.smi", u"/s/f.srt"}));

  // A row deleted by other hands.
  rows.DeleteRow(0);
  EXPECT_EQ(list.FindFile(u"/s/c.srt"), kNotListed);
  // The rows below the deleted one moved up, so f.srt went from 3 to 2.
  EXPECT_EQ(list.FindFile(u"/s/f.srt"), 2);
}

TEST(FileListDeleteSelected, DeletesExactlyTheSelectedRows) {
  struct Case {
    const char* name;
    std::vector<int> selected;
    std::vector<std::u16string> remaining;
  };
  const Case cases[] = {
      {"rows 1, 3 and 4", {1, 3, 4}, {u"r0", u"r2", u"r5"}},
      {"nothing", {}, {u"r0", u"r1", u"r2", u"r3", u"r4", u"r5"}},
      {"first and last", {0, 5}, {u"r1", u"r2", u"r3", u"r4"}},
      {"a run at the end", {3, 4, 5}, {u"r0", u"r1", u"r2"}},
      {"all", {0, 1, 2, 3, 4, 5}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryRowStore rows;
    FileList list(rows);
    for (const std::u16string_view name : {u"r0", u"r1", u"r2", u"r3", u"r4", u"r5"})
      list.AddFile(name);
    for (const int row : c.selected) rows.SetSelected(row, true);

    const FileList::Deletion deletion = list.DeleteSelected();
    EXPECT_EQ(deletion.deleted, static_cast<int>(c.selected.size()));
    EXPECT_FALSE(deletion.outOfMemory);
    EXPECT_EQ(FullPaths(rows), c.remaining);
    EXPECT_EQ(rows.SelectedRows(), std::vector<int>{});
  }
}

}  // namespace
}  // namespace carvelin
