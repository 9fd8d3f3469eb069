// The rule for outputs that would share a file: ".N" from 2, where names
// are one file exactly or, where case is ignored, but for A-Z case.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/PathRules.h"
#include "text/CharRules.h"
#include "textfile/NumberedNames.h"

namespace carvelin {
namespace {

std::string Utf8(std::u16string_view text) { return TextToOutputBytes(text); }

// One run of outputs: the labels are taken in order from a fresh table. The expected names are
// joined with single spaces, so an empty label shows as a space at the end, as in "KRCC ENCC ".
struct NameCase {
  const char* name;
  bool ignoreCase;
  std::initializer_list<std::u16string_view> labels;
  const char* names;
  // True when a label meets an earlier name that differs from it only in A-Z case; only then may
  // the table ask whether case is ignored.
  bool caseOnlyClash;
};

TEST(NumberedNames, NoTwoOutputsNameOneFile) {
  const NameCase cases[] = {
      {"distinct labels stay", true, {u"KRCC", u"ENCC", u""}, "KRCC ENCC ", false},
      {"case kept apart where names keep it apart", false, {u"KR", u"kr", u"Kr"}, "KR kr Kr", true},
      {"case folded where names ignore it",
       true,
       {u"KR", u"kr", u"Kr", u"EN"},
       "KR kr.2 Kr.3 EN",
       true},
      {"equal labels clash on any file system",
       false,
       {u"ko", u"ko", u"ko"},
       "ko ko.2 ko.3",
       false},
      {"the smallest number that names no output",
       true,
       {u"KR", u"KR.2", u"kr", u"KR.4", u"Kr"},
       "KR KR.2 kr.3 KR.4 Kr.5",
       true},
      {"a number taken by a label of the same case",
       false,
       {u"KR", u"KR.2", u"KR"},
       "KR KR.2 KR.3",
       false},
      {"numbers count per label", true, {u"A", u"a", u"B", u"b", u"A"}, "A a.2 B b.2 A.3", true},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    int asked = 0;
    bool askedTwice = false;
    NumberedNames names;
    std::string out;
    for (const std::u16string_view label : c.labels) {
      int askedNow = 0;
      // The second argument is the place where ".N" goes, here the end of the label. The callback
      // answers whether names that differ only in case are one file.
      out += Utf8(names.Take(label, label.size(),
                             [&] {
                               ++asked;
                               // The comma counts this call first and then yields the case's
                               // answer.
                               return ++askedNow, c.ignoreCase;
                             })) +
             ' ';
      askedTwice = askedTwice || askedNow > 1;
    }
    out.pop_back();
    EXPECT_EQ(out, c.names);
    EXPECT_EQ(asked > 0, c.caseOnlyClash) << "the file system is asked only when it matters";
    EXPECT_FALSE(askedTwice) << "at most once for a name";
  }
}

TEST(NumberedNames, NamesAreFoundInAnyCase) {
  NumberedNames names;
  // Even where case matters, the second KR below gets a number, because equal names clash without
  // asking.
  const auto exact = [] { return false; };
  EXPECT_FALSE(names.HasNameLike(u"kr"));
  EXPECT_EQ(names.Take(u"KR", 2, exact), u"KR");
  EXPECT_EQ(names.Take(u"KR", 2, exact), u"KR.2");
  EXPECT_TRUE(names.HasNameLike(u"kr"));
  EXPECT_TRUE(names.HasNameLike(u"Kr.2"));
  EXPECT_FALSE(names.HasNameLike(u"k"));
  EXPECT_FALSE(names.HasNameLike(u"kr.3"));
}

// Many names in one table: it grows, and every name is still found.
TEST(NumberedNames, ManyNamesStayDistinct) {
  NumberedNames names;
  const auto folded = [] { return true; };
  for (int i = 0; i < 5000; ++i) {
    std::u16string label = u"C";
    AppendDecimal(label, static_cast<std::uint64_t>(i));
    ASSERT_EQ(names.Take(label, label.size(), folded), label);
  }
  // The label keeps its own case and only gains a number: C4999 is in the table, so c4999 becomes
  // c4999.2.
  EXPECT_EQ(names.Take(u"c4999", 5, folded), u"c4999.2");
  EXPECT_EQ(names.Take(u"C0", 2, folded), u"C0.2");
  EXPECT_TRUE(names.HasNameLike(u"c2500"));
}

// ".N" goes before the extension of an output path's last name, and a
// name without one is numbered at its end.
TEST(NumberedNames, PathsAreNumberedBeforeTheirExtension) {
  // The place is an index into the path. In "d/x.UTF8.srt" only the last dot counts, giving 8; in
  // "o.d/x" the dot belongs to the folder, so the place is the length, 5; in "d/.srt" a dot that
  // opens the name still counts, giving 2.
  const struct {
    std::u16string_view path;
    std::size_t place;
  } cases[] = {
      {u"d/x.UTF8.srt", 8}, {u"x.srt", 1}, {u"o.d/x", 5}, {u"x", 1}, {u"", 0}, {u"d/.srt", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberPlace(c.path), c.place) << Utf8(c.path);
}

}  // namespace
}  // namespace carvelin
