// Reading the STYLE blocks of a SAMI head as the little CSS they hold:
// rules of selectors and a block of "name: value" declarations. Only what
// a class's language needs is looked at; anything else is passed over, and
// no text is an error.
#include "sami/DeclaredLanguages.h"

#include <vector>

#include "sami/SamiConverter.h"
#include "text/CharRules.h"
#include "text/WordScan.h"

namespace carvelin {

namespace {

constexpr bool IsAsciiLetter(char16_t u) {
  return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// True when the units from at on, before end, are name (lower case, A-Z
// folded) followed by ">" or white space: a tag of exactly that name.
bool IsTagNamed(const char16_t* text, std::int32_t at, std::int32_t end, std::u16string_view name) {
  const auto length = static_cast<std::int32_t>(name.size());
  if (end - at <= length) return false;
  for (std::int32_t i = 0; i < length; ++i) {
    if (FoldAscii(text[at + i]) != name[static_cast<std::size_t>(i)]) return false;
  }
  return text[at + length] == u'>' || IsWhiteSpace(text[at + length]);
}

// True when the "<" at open begins a tag that ends the head: BODY, /HEAD,
// or the end of the body itself.
bool EndsHead(const char16_t* text, std::int32_t open, std::int32_t end) {
  return IsTagNamed(text, open + 1, end, u"body") || IsTagNamed(text, open + 1, end, u"/head") ||
         IsTagNamed(text, open + 1, end, u"/body") || IsTagNamed(text, open + 1, end, u"/sami");
}

// Where the style sheet that begins at first ends: the "<" of the next
// "</STYLE" or of a tag that ends the head, or end. A style sheet is not
// markup, so a "<" inside it (an HTML comment's "<!--") is only looked at
// for these names.
std::int32_t StyleEnd(const char16_t* text, std::int32_t first, std::int32_t end) {
  for (std::int32_t p = first;; ++p) {
    p = static_cast<std::int32_t>(detail::FindUnit(text + p, text + end, u'<') - text);
    if (p == end) return end;
    if (IsTagNamed(text, p + 1, end, u"/style") || EndsHead(text, p, end)) return p;
  }
}

}  // namespace

// One style sheet, read in one pass. Between and inside rules, white
// space, CSS comments and the "<!--" and "-->" that hide a sheet from old
// browsers are passed over.
class DeclaredLanguages::Reader {
 public:
  Reader(const char16_t* text, DeclaredLanguages& out) : m_text(text), m_out(out) {}

  // Reads the rules of the units first..last - 1.
  void ReadRules(std::int32_t first, std::int32_t last) {
    m_last = last;
    std::int32_t p = first;
    while (p < m_last) {
      p = ReadSelectors(p);
      if (p < m_last) p = ReadBlock(p + 1);
    }
  }

 private:
  bool Holds(std::int32_t p, std::u16string_view word) const {
    if (m_last - p < static_cast<std::int32_t>(word.size())) return false;
    return std::u16string_view(m_text + p, word.size()) == word;
  }

  // The position behind the comment that begins at p ("/*"), or the end
  // of the sheet when it is not closed.
  std::int32_t CommentEnd(std::int32_t p) const {
    for (p += 2; p + 1 < m_last; ++p) {
      if (m_text[p] == u'*' && m_text[p + 1] == u'/') return p + 2;
    }
    return m_last;
  }

  // The position behind the white space, comment or comment mark that
  // begins at p (p < the end), or p when none does.
  std::int32_t PastIgnorable(std::int32_t p) const {
    switch (m_text[p]) {
      case u'/':
        return Holds(p, u"/*") ? CommentEnd(p) : p;
      case u'<':
        return Holds(p, u"<!--") ? p + 4 : p;
      case u'-':
        return Holds(p, u"-->") ? p + 3 : p;
      default:
        return IsWhiteSpace(m_text[p]) ? p + 1 : p;
    }
  }

  std::int32_t SkipIgnorable(std::int32_t p) const {
    while (p < m_last) {
      const std::int32_t next = PastIgnorable(p);
      if (next == p) break;
      p = next;
    }
    return p;
  }

  // The end of the word that begins at p: the first white space, brace,
  // ";", ",", comment or comment mark, and in a declaration ":".
  std::int32_t WordEnd(std::int32_t p, bool inDeclaration) const {
    for (; p < m_last; ++p) {
      const char16_t u = m_text[p];
      if (u == u'{' || u == u'}' || u == u';' || u == u',' || (inDeclaration && u == u':') ||
          PastIgnorable(p) != p) {
        break;
      }
    }
    return p;
  }

  // The position of the ";" or "}" that ends the declaration going on at
  // p, or the end of the sheet.
  std::int32_t DeclarationEnd(std::int32_t p) const {
    while (p < m_last) {
      const char16_t u = m_text[p];
      if (u == u';' || u == u'}') break;
      p = u == u'/' && Holds(p, u"/*") ? CommentEnd(p) : p + 1;
    }
    return p;
  }

  // Reads a rule's selectors from p up to its "{", whose position it
  // returns (the end of the sheet when none follows). A ";" or a stray "}"
  // drops the selectors read so far: what came before was no rule's start.
  std::int32_t ReadSelectors(std::int32_t p) {
    m_selectors.clear();
    int words = 0;
    std::int32_t first = 0;
    std::int32_t end = 0;
    const auto endSelector = [&] {
      if (words == 1) AddSelector(first, end);
      words = 0;
    };
    for (;;) {
      p = SkipIgnorable(p);
      if (p >= m_last) return m_last;
      const char16_t u = m_text[p];
      if (u == u'{') {
        endSelector();
        return p;
      }
      if (u == u'}' || u == u';') {
        m_selectors.clear();
        words = 0;
        ++p;
      } else if (u == u',') {
        endSelector();
        ++p;
      } else {
        const std::int32_t wordEnd = WordEnd(p, false);
        if (words++ == 0) {
          first = p;
          end = wordEnd;
        }
        p = wordEnd;
      }
    }
  }

  // Keeps the selector of the units first..end - 1 when it is one class:
  // "." and a name of ASCII letters, digits, "-" and "_" ("P", "#Small",
  // ".KR P" or ".KR:hover" are not). The name counts by its letters and
  // digits, as a P tag's class attribute does.
  void AddSelector(std::int32_t first, std::int32_t end) {
    if (m_text[first] != u'.') return;
    std::u16string name;
    for (std::int32_t p = first + 1; p < end; ++p) {
      const char16_t u = m_text[p];
      if (IsAsciiLetterOrDigit(u)) {
        name.push_back(FoldAscii(u));
      } else if (u != u'-' && u != u'_') {
        return;
      }
    }
    if (!name.empty()) m_selectors.push_back(std::move(name));
  }

  // Reads the declarations from p, just behind a rule's "{", to its "}",
  // and returns the position behind it. The last lang property of the
  // block, if any, is the language of every class the rule selects.
  std::int32_t ReadBlock(std::int32_t p) {
    bool declares = false;
    std::u16string language;
    for (;;) {
      p = SkipIgnorable(p);
      if (p >= m_last) break;
      if (m_text[p] == u'}') {
        ++p;
        break;
      }
      if (m_text[p] == u';') {
        ++p;
        continue;
      }
      const std::int32_t nameEnd = WordEnd(p, true);
      const bool isLang = EqualsIgnoreAsciiCase(
          std::u16string_view(m_text + p, static_cast<std::size_t>(nameEnd - p)), u"lang");
      p = SkipIgnorable(nameEnd);
      if (isLang && p < m_last && m_text[p] == u':') {
        declares = true;
        language = ReadLanguage(p + 1);
      }
      p = DeclarationEnd(p);
    }
    if (declares) {
      for (std::u16string& name : m_selectors) m_out.m_languages[std::move(name)] = language;
    }
    return p;
  }

  // The primary subtag of the language value that begins at p, lower
  // case: two or three ASCII letters, then "-" or the end of the value.
  // Empty for any other value.
  std::u16string ReadLanguage(std::int32_t p) const {
    p = SkipIgnorable(p);
    const std::int32_t first = p;
    while (p < m_last && IsAsciiLetter(m_text[p])) ++p;
    const std::int32_t letters = p - first;
    if (letters < 2 || letters > 3) return {};
    if (p >= m_last || m_text[p] != u'-') {
      const std::int32_t next = SkipIgnorable(p);
      if (next < m_last && m_text[next] != u';' && m_text[next] != u'}') return {};
    }
    std::u16string subtag;
    for (std::int32_t i = first; i < p; ++i) subtag.push_back(FoldAscii(m_text[i]));
    // Korean files often give the country code where the language belongs
    // ("lang: kr-KR"); kr is Kanuri, and a player would offer Korean captions
    // under that name.
    if (subtag == u"kr") subtag = u"ko";
    return subtag;
  }

  const char16_t* m_text;
  DeclaredLanguages& m_out;
  std::int32_t m_last = 0;
  // The class names that the rule being read selects.
  std::vector<std::u16string> m_selectors;
};

DeclaredLanguages DeclaredLanguages::Read(const char16_t* text, std::int32_t length) {
  DeclaredLanguages languages;
  Reader reader(text, languages);
  std::int32_t from = 0;
  std::int32_t open = 0;
  std::int32_t close = 0;
  while (CSamiConverter::FindTag(text, length, from, open, close) == 1) {
    if (EndsHead(text, open, length)) break;
    from = close + 1;
    if (!IsTagNamed(text, open + 1, length, u"style")) continue;
    const std::int32_t end = StyleEnd(text, from, length);
    reader.ReadRules(from, end);
    if (end == length || !IsTagNamed(text, end + 1, length, u"/style")) break;
    from = end;
  }
  return languages;
}

std::u16string_view DeclaredLanguages::LanguageOf(std::u16string_view className) const {
  const auto found = m_languages.find(ToAsciiLower(className));
  if (found == m_languages.end()) return {};
  return found->second;
}

}  // namespace carvelin
