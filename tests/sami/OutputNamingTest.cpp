// What the outputs of one file's classes are called: after the languages
// the classes declare, and never twice the same file.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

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

}  // namespace
}  // namespace carvelin
