// What the outputs of one file's classes are called: after the languages
// the classes declare, and never twice the same file.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "sami/OutputNames.h"
#include "sami/SamiConverter.h"
#include "sami/SamiOutput.h"
#include "sami/SamiTestSupport.h"

namespace carvelin {
namespace {

using testing::Utf8;

// classes are the Class values of the body in order of appearance, and names the resulting output
// names joined by single spaces. An empty class name therefore shows as two spaces in a row.
// ignoreCase tells the output whether its names ignore case.
struct LabelCase {
  const char* name;
  std::initializer_list<std::u16string_view> classes;
  bool ignoreCase;
  const char* names;
};

// The names of the outputs of a file whose head declares languages and
// whose body has one caption for each class, in that order.
TEST(LanguageNames, EachLanguageNamesOneOutput) {
  // The value ja1 is no language, so JPCC counts as a class that declares none. The text stops
  // right after a SYNC tag, so the paragraphs added later all start at 1000.
  constexpr std::u16string_view kHead =
      u"<HEAD><STYLE>.KRCC {lang: ko-KR} .ENCC {lang: en-US} .KRSUB {lang: ko} .JPCC {lang: ja1}"
      u"</STYLE></HEAD><BODY><SYNC Start=1000>";
  // A language is used only if no earlier output has that name in any case, even where case
  // matters: after a class KO, KRCC keeps its own name instead of ko. The reverse cannot be
  // avoided that way. When KRCC has taken ko and a class called ko follows, that class has no
  // other name to fall back on and becomes ko.2.
  const LabelCase cases[] = {
      {"languages in place of class names", {u"KRCC", u"ENCC"}, false, "ko en"},
      {"a class without a language keeps its name",
       {u"ENCC", u"XXCC", u"", u"JPCC"},
       false,
       "en XXCC  JPCC"},
      {"a language taken by an earlier class", {u"KRCC", u"KRSUB", u"ENCC"}, false, "ko KRSUB en"},
      {"classes that differ only in case match one rule", {u"krcc", u"KRCC"}, false, "ko KRCC"},
      {"a language that an earlier class is called, in any case",
       {u"KO", u"KRCC", u"en", u"ENCC"},
       false,
       "KO KRCC en ENCC"},
      {"a later class called as an earlier language gets a number",
       {u"KRCC", u"ko"},
       false,
       "ko ko.2"},
      {"in other case too, where case is ignored", {u"KRCC", u"KO", u"Ko"}, true, "ko KO.2 Ko.3"},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string text(kHead);
    for (const std::u16string_view name : c.classes) {
      text += u"<P Class=";
      text += name;
      text += u">x";
    }
    SamiStringOutput out;
    // Has to be set before the conversion, which picks the names.
    out.ignoreCase = c.ignoreCase;
    // The return value is the number of outputs, one for each class in these rows.
    EXPECT_EQ(CSamiConverter::ConvertText(text.data(), static_cast<std::int32_t>(text.size()), out,
                                          {.languageNames = true}),
              static_cast<int>(c.classes.size()));
    std::string names;
    for (const SamiStringOutput::Output& output : out.Outputs()) {
      names += Utf8(output.className) + ' ';
    }
    // Takes off only the last separator. It needs a non-empty string, so a row must list at least
    // one class.
    names.pop_back();
    EXPECT_EQ(names, c.names);
  }
}

// caseOnlyClash tells whether the row has labels that differ in case alone, the one situation in
// which the file system's rule matters.
struct NameCase {
  const char* name;
  bool ignoreCase;
  std::initializer_list<std::u16string_view> labels;
  const char* names;
  bool caseOnlyClash;
};

TEST(OutputNames, NoTwoOutputsNameOneFile) {
  // A number is tried from 2 upwards until the name is free. In the row with KR.2, kr cannot be
  // kr.2 because that is KR.2 in other case, so it becomes kr.3; Kr then finds 2, 3 and 4 taken
  // and becomes Kr.5. The numbers belong to a label, so b starts again at 2 although a.2 exists.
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
    // The callback counts its calls. Three equal labels clash under either rule and must not
    // trigger it, and a row with several case clashes must trigger it once, so the answer is kept
    // after the first.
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

TEST(OutputNames, NamesAreFoundInAnyCase) {
  // Even with names that keep case apart, HasNameLike ignores case. It also finds numbered names,
  // but not a mere prefix such as k.
  OutputNames names([] { return false; });
  EXPECT_FALSE(names.HasNameLike(u"kr"));
  EXPECT_EQ(names.Take(u"KR"), u"KR");
  EXPECT_EQ(names.Take(u"KR"), u"KR.2");
  EXPECT_TRUE(names.HasNameLike(u"kr"));
  EXPECT_TRUE(names.HasNameLike(u"Kr.2"));
  EXPECT_FALSE(names.HasNameLike(u"k"));
  EXPECT_FALSE(names.HasNameLike(u"kr.3"));
}

// Many names in one table: it grows, and every name is still found.
TEST(OutputNames, ManyNamesStayDistinct) {
  OutputNames names([] { return true; });
  // The labels C0 to C4999 are distinct, so each must come back unchanged; a false match in the
  // table would add a number to one.
  for (int i = 0; i < 5000; ++i) {
    std::u16string label = u"C";
    AppendDecimal(label, static_cast<std::uint64_t>(i));
    ASSERT_EQ(names.Take(label), label);
  }
  // Late and early names are both still found after the growth, in the same case and in another.
  EXPECT_EQ(names.Take(u"c4999"), u"c4999.2");
  EXPECT_EQ(names.Take(u"C0"), u"C0.2");
  EXPECT_TRUE(names.HasNameLike(u"c2500"));
}

}  // namespace
}  // namespace carvelin
