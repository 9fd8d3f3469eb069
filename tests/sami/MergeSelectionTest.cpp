// The classes a merge list picks, in its order, and the labels the merged
// output is named after: by class name, by declared language, a class
// missing or named twice.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cues/OutputFormat.h"
#include "sami/MergeSelection.h"
#include "sami/SamiTestSupport.h"

namespace carvelin {
namespace {

using testing::Utf8;

// kr-KR counts as ko, so KRCC and KO2 declare the same language; the rows about a language already
// taken rest on this pair. JACC has no Name, and its lang alone is enough.
constexpr std::u16string_view kHead =
    u"<SAMI><HEAD><STYLE>\r"
    u".KRCC { Name: Korean; lang: kr-KR; }\r"
    u".ENCC { Name: English; lang: en-US; }\r"
    u".JACC { lang: ja-JP; }\r"
    u".KO2 { lang: ko-KR; }\r"
    u"</STYLE></HEAD><BODY>";

// The picked classes as "NAME:label NAME:label".
std::string Picked(const std::vector<std::u16string>& classNames, bool languageLabels,
                   const std::vector<std::u16string>& names) {
  const DeclaredLanguages declared =
      DeclaredLanguages::Read(kHead.data(), static_cast<std::int32_t>(kHead.size()));
  const MergeSelection selection =
      SelectClassesToMerge(classNames, declared, languageLabels, names);
  std::string out;
  for (std::size_t i = 0; i < selection.classes.size(); ++i) {
    if (!out.empty()) out += ' ';
    // The entries of classes are indices into classNames, and labels runs parallel to classes, so
    // both are read with the same i.
    out += Utf8(classNames[selection.classes[i]]) + ":" + Utf8(selection.labels[i]);
  }
  return out;
}

TEST(SelectClassesToMerge, PicksClassesByNameOrLanguageInTheListsOrder) {
  struct Case {
    const char* name;
    bool languageLabels;
    std::vector<std::u16string> names;
    const char* expected;
  };
  // XX has no rule in kHead, so its label stays the class name even where languages are asked for.
  const std::vector<std::u16string> classes = {u"KRCC", u"ENCC", u"JACC", u"KO2", u"XX"};
  // A language in the list picks one class, the first that declares it: ko gives KRCC and not KO2
  // as well. Labels do not follow the order of the merge list: with KO2 picked before ko, KRCC
  // still gets ko, as it stands earlier among the classes. In the row with four names, ENCC and
  // KRCC are each reached twice, by language and by name, which leaves two classes.
  const Case cases[] = {
      {"no list: every class in class-list order",
       false,
       {},
       "KRCC:KRCC ENCC:ENCC JACC:JACC KO2:KO2 XX:XX"},
      {"no list, languages as labels; a language taken keeps the class name",
       true,
       {},
       "KRCC:ko ENCC:en JACC:ja KO2:KO2 XX:XX"},
      {"by class name, in the list's order", false, {u"ENCC", u"KRCC"}, "ENCC:ENCC KRCC:KRCC"},
      {"by language", false, {u"ko", u"en"}, "KRCC:KRCC ENCC:ENCC"},
      {"by language, languages as labels", true, {u"ko", u"en"}, "KRCC:ko ENCC:en"},
      {"kr is read as ko, A-Z case ignored", true, {u"KR", u"En"}, "KRCC:ko ENCC:en"},
      {"a class name is matched exactly", false, {u"encc", u"KRCC"}, "KRCC:KRCC"},
      {"a named class missing is passed over", false, {u"ENCC", u"FRCC", u"fr"}, "ENCC:ENCC"},
      {"a class named twice counts at its first place",
       true,
       {u"en", u"KRCC", u"ENCC", u"ko"},
       "ENCC:en KRCC:ko"},
      {"three classes", true, {u"ja", u"ko", u"en"}, "JACC:ja KRCC:ko ENCC:en"},
      {"a class whose language another class took is named by its name",
       true,
       {u"KO2", u"ko"},
       "KO2:KO2 KRCC:ko"},
      {"none of the list present", false, {u"FRCC", u"de"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Picked(classes, c.languageLabels, c.names), c.expected);
  }
}

TEST(MergedOutputName, JoinsTheLabelsAfterTheStem) {
  const std::vector<std::u16string> labels = {u"KRCC", u"ENCC"};
  // The stem keeps its folder, the labels are joined by a plus sign, and the format gives the
  // extension.
  EXPECT_EQ(MergedOutputName(u"dir/Movie", labels, OutputFormat::kSubRip),
            u"dir/Movie.KRCC+ENCC.srt");
  const std::vector<std::u16string> languages = {u"ko", u"en", u"ja"};
  EXPECT_EQ(MergedOutputName(u"Movie", languages, OutputFormat::kWebVtt), u"Movie.ko+en+ja.vtt");
}

}  // namespace
}  // namespace carvelin
