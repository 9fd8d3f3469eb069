// The languages a SAMI head's STYLE blocks declare for classes: which rules
// count, which values give a language, and where the head ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "sami/DeclaredLanguages.h"
#include "sami/SamiTestSupport.h"

namespace carvelin {
namespace {

using testing::Utf8;

// Each class as "NAME=language", or "NAME=-" when it declares none.
std::string Languages(std::u16string_view text,
                      std::initializer_list<std::u16string_view> classes) {
  // The length is passed along, so the text needs no terminating zero.
  const DeclaredLanguages languages =
      DeclaredLanguages::Read(text.data(), static_cast<std::int32_t>(text.size()));
  std::string out;
  // The answers follow the order of the names asked for, not the order of the rules in the sheet.
  for (const std::u16string_view name : classes) {
    if (!out.empty()) out += ' ';
    // An empty result stands for a class without a usable language, whether no rule names it or
    // its lang value was refused. The two cannot be told apart here.
    const std::u16string_view language = languages.LanguageOf(name);
    out += Utf8(name) + "=" + (language.empty() ? "-" : Utf8(language));
  }
  return out;
}

// text is a piece of a file, often no more than a STYLE block. classes are the names to look up,
// which may include ones that no rule mentions, and expected is the string that Languages builds
// from the answers.
struct Case {
  const char* name;
  std::u16string_view text;
  std::initializer_list<std::u16string_view> classes;
  const char* expected;
};

// The rows fall into three groups: which values give a language, which selectors and properties
// count, and where a block and the head end. A value counts when its primary subtag has two or
// three ASCII letters and is followed by a hyphen or the end, so ko-KR gives ko, while ko_KR, ko1
// and kore give nothing. The result is in lower case. The subtag kr is read as ko, but kru, which
// only begins with it, is left alone.
TEST(DeclaredLanguages, StyleRulesDeclareTheLanguagesOfClasses) {
  // Only a class on its own, alone or in a comma list, is a selector that counts; P.A, .B P and
  // .E.F declare nothing. Class names match in any case and lose their hyphens, so .en-US answers
  // to enUS. A later lang replaces an earlier one even when it is unusable: .D with ko and then 1
  // ends up with none, while a later rule without lang leaves the earlier language in place. A
  // rule cut off by the end of the text still counts.
  const Case cases[] = {
      {"the usual form, in a comment",
       u"<SAMI><HEAD><TITLE>x</TITLE><SAMIParam>Metrics {time:ms;}</SAMIParam>\r"
       u"<STYLE TYPE=\"text/css\"><!--\r"
       u"P { font-family: Arial; color: white; }\r"
       u".KRCC { Name: Korean; lang: ko-KR; SAMIType: CC; }\r"
       u".ENCC { Name: English; lang: en-US; SAMIType: CC; }\r"
       u"--></STYLE></HEAD><BODY>",
       {u"KRCC", u"ENCC"},
       "KRCC=ko ENCC=en"},
      {"without a comment or spaces", u"<STYLE>.KRCC{lang:ko-KR}</STYLE>", {u"KRCC"}, "KRCC=ko"},
      {"Korea's country code written as the language",
       u"<STYLE>.KRCC {lang: kr-KR} .KR2 {lang:KR} .KRCC3 {lang: kru}</STYLE>",
       {u"KRCC", u"KR2", u"KRCC3"},
       "KRCC=ko KR2=ko KRCC3=kru"},
      {"several rules on a line, class names with hyphens",
       u"<style type=\"text/css\"><!--.en-US {lang: en-US;} .de-DE {lang: de-DE;}--></style>",
       {u"enUS", u"deDE"},
       "enUS=en deDE=de"},
      {"selector, property and value in any case",
       u"<Style>.krcc { LANG : KO-kr } .EnCc {Lang:EN-us}</Style>",
       {u"KRCC", u"encc"},
       "KRCC=ko encc=en"},
      {"a primary subtag alone, or of three letters",
       u"<STYLE>.KR {lang: ko} .KO {lang: kor-KR} .JP {lang: ja }</STYLE>",
       {u"KR", u"KO", u"JP"},
       "KR=ko KO=kor JP=ja"},
      {"a rule without lang",
       u"<STYLE>.KRCC { Name: Korean; SAMIType: CC; }</STYLE>",
       {u"KRCC"},
       "KRCC=-"},
      {"a lang of one letter, four letters or digits",
       u"<STYLE>.A {lang: k} .B {lang: kore} .C {lang: 12} .D {lang: ko1} .E {lang: x-klingon}"
       u"</STYLE>",
       {u"A", u"B", u"C", u"D", u"E"},
       "A=- B=- C=- D=- E=-"},
      {"an empty, quoted or underscored lang",
       u"<STYLE>.A {lang: ;} .B {lang: \"ko\"} .C {lang: ko_KR} .D {lang} .E {lang ko}</STYLE>",
       {u"A", u"B", u"C", u"D", u"E"},
       "A=- B=- C=- D=- E=-"},
      {"properties that only look like lang",
       u"<STYLE>.KR { xlang: en; lang-x: fr; Name: lang; } .EN { lang2: en }</STYLE>",
       {u"KR", u"EN"},
       "KR=- EN=-"},
      {"two classes of one language",
       u"<STYLE>.KRCC {lang: ko-KR} .KRSUB {lang: ko}</STYLE>",
       {u"KRCC", u"KRSUB"},
       "KRCC=ko KRSUB=ko"},
      {"a selector that is a prefix of another class name",
       u"<STYLE>.KR { lang: en-US } .KRCC { lang: ko-KR }</STYLE>",
       {u"KR", u"KRCC", u"KRC"},
       "KR=en KRCC=ko KRC=-"},
      {"a class named in a list of selectors",
       u"<STYLE>.KR, .KRCC,P { lang: ko }</STYLE>",
       {u"KR", u"KRCC"},
       "KR=ko KRCC=ko"},
      {"selectors that are not a class alone",
       u"<STYLE>P.A {lang:ko} .B P {lang:ko} #C {lang:ko} .D:hover {lang:ko} .E.F {lang:ko}"
       u" . {lang:ko} .\uD55C {lang:ko}</STYLE>",
       {u"A", u"B", u"C", u"D", u"E", u"EF", u""},
       "A=- B=- C=- D=- E=- EF=- =-"},
      {"the later lang wins; a rule without lang changes nothing",
       u"<STYLE>.A {lang:ko; lang:en} .B {lang:ko} .B {lang:ja} .C {lang:ko} .C {color:red}"
       u" .D {lang:ko} .D {lang:1}</STYLE>",
       {u"A", u"B", u"C", u"D"},
       "A=en B=ja C=ko D=-"},
      {"CSS comments are passed over, inside a value too",
       u"<STYLE>/* .A {lang:ko} */ .B /* x */ { lang: /* y; } */ ko /* Korean */; }</STYLE>",
       {u"A", u"B"},
       "A=- B=ko"},
      {"a stray brace or an at-rule before a rule",
       u"<STYLE>@charset \"x\"; P { color: red } } .KR { lang: ko }</STYLE>",
       {u"KR"},
       "KR=ko"},
      {"every STYLE block of the head",
       u"<HEAD><STYLE>.KR{lang:ko}</STYLE><TITLE>t</TITLE><STYLE>.EN{lang:en}</STYLE></HEAD>",
       {u"KR", u"EN"},
       "KR=ko EN=en"},
      {"a STYLE block after BODY does not count",
       u"<HEAD></HEAD><BODY><STYLE>.KR{lang:ko}</STYLE><SYNC Start=0><P Class=KR>x",
       {u"KR"},
       "KR=-"},
      {"nor one after the head's end tag",
       u"<HEAD></HEAD><STYLE>.KR{lang:ko}</STYLE>",
       {u"KR"},
       "KR=-"},
      {"a missing </STYLE> reads to the end of the head",
       u"<STYLE><!-- .KR{lang:ko} .EN{lang:en}</HEAD><STYLE>.JP{lang:ja}</STYLE>",
       {u"KR", u"EN", u"JP"},
       "KR=ko EN=en JP=-"},
      {"a missing </STYLE> with no head end reads to the end of the body",
       u"<STYLE>.KR{lang:ko} </SAMI>.EN{lang:en}",
       {u"KR", u"EN"},
       "KR=ko EN=-"},
      {"a sheet cut off inside a rule or a comment", u"<STYLE>.KR { lang: ko-KR", {u"KR"}, "KR=ko"},
      {"an open comment hides the rest", u"<STYLE>/* .KR{lang:ko}</STYLE>", {u"KR"}, "KR=-"},
      {"</STYLE> ends the block even inside an HTML comment",
       u"<STYLE><!-- .KR{lang:ko} </STYLE> .EN{lang:en} --></STYLE>",
       {u"KR", u"EN"},
       "KR=ko EN=-"},
      {"tags that only begin like STYLE or BODY",
       u"<STYLESHEET>.KR{lang:ko}<BODYX><STYLE>.EN{lang:en}</STYLE>",
       {u"KR", u"EN"},
       "KR=- EN=en"},
      {"a STYLE tag without its > is no block", u"<STYLE .KR{lang:ko}", {u"KR"}, "KR=-"},
      {"no STYLE block at all",
       u"<SAMI><BODY><SYNC Start=0><P Class=KR>x",
       {u"KR", u""},
       "KR=- =-"},
  };
  // Head limits decide the later rows. A block ends at </STYLE>, even inside an HTML comment, or
  // else where the head does: at </HEAD>, or at </SAMI> when that is missing. In the row with .JP
  // the first block stops at </HEAD>, so KR and EN have languages, and the block behind it is not
  // read. BODY ends the head in the same way, but BODYX does not, so the STYLE block after it
  // still counts.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole string is compared, so one wrong class shows together with the answers for its
    // neighbours.
    EXPECT_EQ(Languages(c.text, c.classes), c.expected);
  }
}

}  // namespace
}  // namespace carvelin
