// SAMI as a run sees it: from the name, only the family its outputs lie in;
// the outputs themselves once the file is read, as its classes and the
// choices name them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/PathRules.h"
#include "sami/SamiFormat.h"
#include "support/MemoryFileSystem.h"

namespace carvelin {
namespace {

// Gives names as bytes, so that comparisons and trace messages can print them.
std::string Bytes(std::u16string_view text) { return TextToOutputBytes(text); }

TEST(SamiFormat, TheNameTellsTheFamilyOfItsOutputs) {
  const InputFormat& format = SamiFormat();
  // Only the last extension goes and its dot stays: "d/x.y.smi" gives "d/x.y.", the start shared
  // by names such as "d/x.y.KRCC.srt".
  const OutputReach reach = format.reach(u"d/x.y.smi", {});
  EXPECT_TRUE(reach.known);
  EXPECT_TRUE(reach.family);
  EXPECT_EQ(Bytes(reach.name), "d/x.y.");
  // Without a dot, "smi" is a bare name and not an extension, so nothing is known of its outputs.
  EXPECT_FALSE(format.reach(u"smi", {}).known);

  // The stems come shortest first. "a.b.KR.srt" may belong to "a" with the class "b.KR" or to
  // "a.b" with the class "KR"; "a..srt" has an empty class, while "a.srt" has no room for one.
  const struct {
    std::u16string_view name;
    std::vector<std::u16string_view> stems;
  } cases[] = {
      {u"a.KRCC.srt", {u"a"}}, {u"a.b.KR.srt", {u"a", u"a.b"}},
      {u"a..srt", {u"a"}},     {u"a.kr.2.srt", {u"a", u"a.kr"}},
      {u"a.srt", {}},          {u"a.KRCC.smi", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Bytes(c.name));
    std::vector<std::u16string_view> stems;
    format.ownerStems(c.name, {}, false, stems);
    EXPECT_EQ(stems, c.stems);
  }
}

TEST(SamiFormat, OutputsAreTheNamesADryRunWouldWrite) {
  constexpr char kSami[] =
      "<SAMI><HEAD><STYLE>.KRCC {lang: ko-KR}</STYLE></HEAD><BODY>\r\n"
      "<SYNC Start=1000><P Class=KRCC>a\r\n<P Class=KR>b\r\n<P Class=kr>c\r\n</BODY></SAMI>\r\n";
  // KR and kr differ only in case, so a disk that ignores case needs "kr.2" for the second. With
  // language names only KRCC, declared ko-KR, becomes "ko"; the names by class follow as a second
  // group, repeats included.
  const struct {
    const char* name;
    bool ignoreCase;
    bool languageNames;
    std::vector<std::u16string> outputs;
  } cases[] = {
      {"classes", false, false, {u"d/x.KRCC.srt", u"d/x.KR.srt", u"d/x.kr.srt"}},
      {"a disk that ignores case", true, false, {u"d/x.KRCC.srt", u"d/x.KR.srt", u"d/x.kr.2.srt"}},
      {"languages, and the class's own name as well",
       false,
       true,
       {u"d/x.ko.srt", u"d/x.KR.srt", u"d/x.kr.srt", u"d/x.KRCC.srt", u"d/x.KR.srt",
        u"d/x.kr.srt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::MemoryFileSystem fs;
    fs.ignoreCase = c.ignoreCase;
    fs.Put("d/x.smi", kSami);
    // Taken before the call, so that any file added or changed by listing the outputs shows up
    // afterwards.
    const auto files = fs.Files();
    EXPECT_EQ(SamiFormat().outputsOf(u"d/x.smi", fs, {.languageNames = c.languageNames}),
              c.outputs);
    EXPECT_EQ(fs.Files(), files) << "nothing is written";
  }
  testing::MemoryFileSystem empty;
  EXPECT_TRUE(SamiFormat().outputsOf(u"d/missing.smi", empty, {}).empty());
}

}  // namespace
}  // namespace carvelin
