// The languages that a SAMI file's head declares for its classes, read from
// the rules of its STYLE blocks: `.KRCC { Name: Korean; lang: ko-KR; }`
// says that the class KRCC is Korean. Media players pick up a subtitle file
// named Movie.ko.srt by that code, so outputs can be named after it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace carvelin {

class DeclaredLanguages {
 public:
  // Reads every STYLE block of the head of the length units of text: the
  // STYLE tags before the first BODY or /HEAD tag (or the end of the body).
  // A block runs from its tag's ">" to the next "</STYLE", or to the end of
  // the head when none comes first. Any text gives some result, in time
  // linear in its length. May throw std::bad_alloc.
  static DeclaredLanguages Read(const char16_t* text, std::int32_t length);

  // The language that the class named className declares: the primary
  // subtag of the last lang property of the rules whose selector is
  // "." + the class name (its ASCII letters and digits, A-Z case ignored),
  // lower-cased: "ko" for `lang: ko-KR`, and for `lang: kr-KR` too (the
  // country code that Korean files often give there). Empty when no rule declares one
  // or the last one is not two or three ASCII letters before an optional
  // "-" and more.
  std::u16string_view LanguageOf(std::u16string_view className) const;

 private:
  class Reader;

  // Folded selector name to its language; empty when the last lang
  // property of its rules is malformed.
  std::unordered_map<std::u16string, std::u16string> m_languages;
};

}  // namespace carvelin
