/*
 * Checks the order in which batch rows that share files have to run. Rows are added one by one,
 * and each addition answers with the zero-based number of the latest earlier row whose inputs or
 * outputs overlap the new one's, or -1 when there is none. The table test sends whole lists of
 * rows through a helper, while the second test drives one object directly so that it can forget
 * rows between additions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/Formats.h"
#include "batch/RowConflicts.h"
#include "sami/SamiFormat.h"
#include "srt/SrtFormat.h"

namespace carvelin {
namespace {

// The views own no text: the cases fill them from string literals, which outlive every row.
struct Row {
  std::u16string_view folder;
  std::u16string_view name;
  std::u16string_view outputFolder = {};  // beside the input when empty
};

// Each row of the format the run gives its name.
std::vector<int> Waits(const std::vector<Row>& rows) {
  // A fresh object for each list, so row numbers start at 0 in every case.
  RowConflicts conflicts;
  std::vector<int> waits;
  for (const Row& row : rows) {
    // Add both records the row and answers for it, so the rows must go in list order; element i of
    // the result belongs to row i.
    waits.push_back(conflicts.Add(row.folder, row.name, FormatOfRow(row.name).reach(row.name, {}),
                                  row.outputFolder));
  }
  return waits;
}

TEST(RowConflicts, RowWaitsForTheLastEarlierRowThatTouchesItsFiles) {
  struct Case {
    const char* what;
    std::vector<Row> rows;
    std::vector<int> waits;
  };
  // In "the last of several", a.smi overlaps both row 0 (a.srt) and row 2 (a.UTF8.srt), and the
  // answer is 2, the later one. The name "rt" counts as touching everything: it waits for row 0,
  // and both later rows wait for it, even the one in /t/.
  const Case cases[] = {
      {"nothing shared",
       {{u"/s/", u"a.srt"}, {u"/s/", u"b.srt"}, {u"/s/", u"c.smi"}},
       {-1, -1, -1}},
      {"reads a SubRip output", {{u"/s/", u"a.srt"}, {u"/s/", u"a.UTF8.srt"}}, {-1, 0}},
      {"reads it in another case", {{u"/s/", u"a.srt"}, {u"/s/", u"A.utf8.SRT"}}, {-1, 0}},
      {"reads a SAMI output", {{u"/s/", u"x.smi"}, {u"/s/", u"x.KRCC.srt"}}, {-1, 0}},
      {"writes what an earlier row read",
       {{u"/s/", u"x.KRCC.srt"}, {u"/s/", u"x.smi"}, {u"/s/", u"b.UTF8.srt"}, {u"/s/", u"b.srt"}},
       {-1, 0, -1, 2}},
      {"same outputs", {{u"/s/", u"m.smi"}, {u"/s/", u"m.SMI"}}, {-1, 0}},
      {"same input twice", {{u"/s/", u"a.srt"}, {u"/s/", u"a.srt"}}, {-1, 0}},
      {"SAMI outputs within another's", {{u"/s/", u"x.smi"}, {u"/s/", u"x.KR.smi"}}, {-1, 0}},
      {"and the other way", {{u"/s/", u"x.KR.smi"}, {u"/s/", u"x.smi"}}, {-1, 0}},
      {"SubRip output among SAMI outputs", {{u"/s/", u"a.smi"}, {u"/s/", u"a.srt"}}, {-1, 0}},
      {"SAMI outputs over a SubRip output", {{u"/s/", u"a.srt"}, {u"/s/", u"a.smi"}}, {-1, 0}},
      {"names that only begin alike",
       {{u"/s/", u"ab.smi"}, {u"/s/", u"a.srt"}, {u"/s/", u"a.smi"}, {u"/s/", u"abc.srt"}},
       {-1, -1, 1, -1}},
      {"outputs in an output folder meet there",
       {{u"/a/", u"x.srt", u"/o/"},
        {u"/b/", u"x.srt", u"/o/"},
        {u"/c/", u"x.smi", u"/o/"},
        {u"/s/", u"x.srt", u"/o/s/"}},
       {-1, 0, 1, -1}},
      {"and not beside their inputs",
       {{u"/s/", u"a.srt", u"/o/"}, {u"/s/", u"a.UTF8.srt"}, {u"/o/", u"a.UTF8.srt"}},
       {-1, -1, 0}},
      {"an input in the output folder",
       {{u"/o/", u"a.UTF8.srt"}, {u"/s/", u"a.srt", u"/o/"}},
       {-1, 0}},
      {"other folders",
       {{u"/s/", u"a.srt"}, {u"/t/", u"a.UTF8.srt"}, {u"", u"a.smi"}},
       {-1, -1, -1}},
      {"the last of several",
       {{u"/s/", u"a.srt"},
        {u"/s/", u"b.srt"},
        {u"/s/", u"a.UTF8.srt"},
        {u"/s/", u"b.UTF8.srt"},
        {u"/s/", u"a.smi"}},
       {-1, -1, 0, 1, 2}},
      {"a name too short to tell its outputs",
       {{u"/s/", u"a.srt"}, {u"/s/", u"rt"}, {u"/s/", u"b.srt"}, {u"/t/", u"c.smi"}},
       {-1, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Waits(c.rows), c.waits);
  }
}

// Rows that are done are forgotten: a later row that touches their files
// waits for none of them, but still for the rows not forgotten.
TEST(RowConflicts, ForgottenRowsAreWaitedForNoMore) {
  RowConflicts conflicts;
  EXPECT_EQ(conflicts.Add(u"/s/", u"a.srt", SubRipFormat().reach(u"a.srt", {})), -1);
  EXPECT_EQ(conflicts.Add(u"/s/", u"b.smi", SamiFormat().reach(u"b.smi", {})), -1);
  EXPECT_EQ(conflicts.Add(u"/s/", u"a.UTF8.srt", SubRipFormat().reach(u"a.UTF8.srt", {})), 0);
  // Drops rows 0 and 1 but keeps row 2, and the numbering goes on: the next row added is 3.
  conflicts.ForgetBefore(2);
  // This name is an output of b.smi, so without the forgetting the answer would be 1.
  EXPECT_EQ(conflicts.Add(u"/s/", u"b.KRCC.srt", SubRipFormat().reach(u"b.KRCC.srt", {})), -1);
  // Row 2 read a.UTF8.srt and so writes a.UTF8.UTF8.srt, which is this row's input.
  EXPECT_EQ(conflicts.Add(u"/s/", u"a.UTF8.UTF8.srt", SubRipFormat().reach(u"a.UTF8.UTF8.srt", {})),
            2);
  // Row 0 had this same input but is forgotten; the wait comes from row 2, which reads the
  // a.UTF8.srt this row writes.
  EXPECT_EQ(conflicts.Add(u"/s/", u"a.srt", SubRipFormat().reach(u"a.srt", {})), 2);
}

}  // namespace
}  // namespace carvelin
