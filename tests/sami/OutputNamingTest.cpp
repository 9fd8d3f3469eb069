// What the outputs of one file's classes are called: after the languages
// the classes declare, and never twice the same file.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "sami/DeclaredLanguages.h"
#include "sami/OutputNames.h"
#include "sami/SamiTestSupport.h"

namespace carvelin {
namespace {

using testing::Utf8;

struct LabelCase {
  const char* name;
  std::u16string_view style;
  std::initializer_list<std::u16string_view> classes;
  const char* labels;
};

TEST(LanguageLabels, EachLanguageNamesOneClass) {
  constexpr std::u16string_view kKoreanAndEnglish =
      u"<STYLE>.KRCC {lang: ko-KR} .ENCC {lang: en-US} .KRSUB {lang: ko} .JPCC {lang: ja1}</STYLE>";
  const LabelCase cases[] = {
      {"languages in place of class names", kKoreanAndEnglish, {u"KRCC", u"ENCC"}, "ko en"},
      {"a class without a language keeps its name",
       kKoreanAndEnglish,
       {u"ENCC", u"XXCC", u"", u"JPCC"},
       "en XXCC  JPCC"},
      {"a language taken by an earlier class",
       kKoreanAndEnglish,
       {u"KRCC", u"KRSUB", u"ENCC"},
       "ko KRSUB en"},
      {"classes that differ only in case match one rule",
       kKoreanAndEnglish,
       {u"krcc", u"KRCC"},
       "ko KRCC"},
      {"a language that an earlier class is called, in any case",
       kKoreanAndEnglish,
       {u"KO", u"KRCC", u"en", u"ENCC"},
       "KO KRCC en ENCC"},
      {"a later class called as an earlier language keeps its name",
       kKoreanAndEnglish,
       {u"KRCC", u"ko"},
       "ko ko"},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.name);
    LanguageLabels labels(
        DeclaredLanguages::Read(c.style.data(), static_cast<std::int32_t>(c.style.size())));
    std::string out;
    for (const std::u16string_view name : c.classes) {
      out += Utf8(labels.Next(name)) + ' ';
    }
    out.pop_back();
    EXPECT_EQ(out, c.labels);
  }
}

struct NameCase {
  const char* name;
  bool ignoreCase;
  std::initializer_list<std::u16string_view> labels;
  const char* names;
  bool caseOnlyClash;
};

TEST(OutputNames, NoTwoOutputsNameOneFile) {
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
    OutputNames names([&] {
      ++asked;
      return c.ignoreCase;
    });
    std::string out;
    for (const std::u16string_view label : c.labels) out += Utf8(names.Take(label)) + ' ';
    out.pop_back();
    EXPECT_EQ(out, c.names);
    EXPECT_EQ(asked, c.caseOnlyClash ? 1 : 0) << "the file system is asked once, when it matters";
  }
}

}  // namespace
}  // namespace carvelin
