// SubRip as a run sees it: its output named from the input's name alone,
// and the names beside an input that are its output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/PathRules.h"
#include "srt/SrtFormat.h"
#include "support/MemoryFileSystem.h"

namespace carvelin {
namespace {

std::string Bytes(std::u16string_view text) { return TextToOutputBytes(text); }

TEST(SubRipFormat, OutputIsNamedFromTheInputsName) {
  const struct {
    std::u16string_view input;
    const char* output;  // empty: the name does not tell
  } cases[] = {
      {u"d/x.srt", "d/x.UTF8.srt"},
      {u"d/x.SRT", "d/x.UTF8.srt"},
      {u"d/x.UTF8.srt", "d/x.UTF8.UTF8.srt"},
      {u"d/xsrt", "d/xsrt.UTF8.srt"},
      {u"srt", ""},
  };
  const InputFormat& format = SubRipFormat();
  testing::MemoryFileSystem empty;
  for (const auto& c : cases) {
    SCOPED_TRACE(Bytes(c.input));
    const OutputReach reach = format.reach(c.input, {});
    EXPECT_EQ(reach.known, *c.output != '\0');
    if (!reach.known) continue;
    EXPECT_FALSE(reach.family);
    EXPECT_EQ(Bytes(reach.name), c.output);
    // Named so whether or not the file is there to be read.
    EXPECT_EQ(format.outputsOf(c.input, empty, {}), std::vector<std::u16string>{reach.name});
  }
}

TEST(SubRipFormat, OnlyTheRewrittenNameIsAnOutput) {
  const struct {
    std::u16string_view name;
    bool ignoreAsciiCase;
    std::vector<std::u16string_view> stems;
  } cases[] = {
      {u"a.UTF8.srt", false, {u"a"}},
      {u"a.b.UTF8.srt", false, {u"a.b"}},
      {u"a.UTF8.UTF8.srt", false, {u"a.UTF8"}},
      {u".UTF8.srt", false, {u""}},
      {u"a.utf8.SRT", true, {u"a"}},
      {u"a.srt", false, {}},
      {u"a.UTF8.smi", false, {}},
      {u"aUTF8.srt", false, {}},
  };
  const bool systemIgnoresCase = SamePathText(u"a", u"A");
  for (const auto& c : cases) {
    SCOPED_TRACE(Bytes(c.name));
    std::vector<std::u16string_view> stems;
    SubRipFormat().ownerStems(c.name, {}, c.ignoreAsciiCase, stems);
    EXPECT_EQ(stems, c.stems);
  }
  std::vector<std::u16string_view> stems;
  SubRipFormat().ownerStems(u"a.utf8.srt", {}, false, stems);
  EXPECT_EQ(stems.size(), systemIgnoresCase ? 1u : 0u) << "case as the file system has it";
}

}  // namespace
}  // namespace carvelin
