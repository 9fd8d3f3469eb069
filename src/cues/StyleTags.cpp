/*
 * Measures the markup that begins at a given place and leaves the line as it is, so callers decide
 * whether to drop, keep or escape it. A length counts from p through the closing sign, and 0 tells
 * the caller to treat the sign at p as text.
 */
#include "cues/StyleTags.h"

#include "text/CharRules.h"

namespace carvelin::detail {

namespace {

char16_t FoldAscii(char16_t u) { return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u; }

// True when line holds word (lower-case ASCII) at p, A-Z case ignored.
bool HasWordAt(std::u16string_view line, std::size_t p, std::u16string_view word) {
  // p must not lie past the line's end, or this unsigned subtraction wraps.
  if (line.size() - p < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (FoldAscii(line[p + i]) != word[i]) return false;
  }
  return true;
}

// The end of a tag whose name ends before q: white space, then ">". 0 when
// no ">" follows so.
std::size_t ShortTagEnd(std::u16string_view line, std::size_t q) {
  while (q < line.size() && IsWhiteSpace(line[q])) ++q;
  // A position behind a ">" is at least 1, so 0 is free to mean none.
  return q < line.size() && line[q] == u'>' ? q + 1 : 0;
}

}  // namespace

std::size_t FontTagLength(std::u16string_view line, std::size_t p) noexcept {
  if (HasWordAt(line, p, u"</font")) {
    // For "</font >" at 0 the search starts at 6, skips the blank and returns 8.
    const std::size_t end = ShortTagEnd(line, p + 6);
    return end == 0 ? 0 : end - p;
  }
  if (!HasWordAt(line, p, u"<font")) return 0;
  const std::size_t q = p + 5;
  if (q == line.size()) return 0;
  if (line[q] == u'>') return 6;
  // The name has to end here, so "<fonts>" is no font tag.
  if (!IsWhiteSpace(line[q])) return 0;
  const std::size_t close = line.find(u'>', q);
  return close == std::u16string_view::npos ? 0 : close + 1 - p;
}

std::size_t SimpleStyleTagLength(std::u16string_view line, std::size_t p) noexcept {
  std::size_t q = p + 1;
  if (q < line.size() && line[q] == u'/') ++q;
  if (q == line.size()) return 0;
  const char16_t name = FoldAscii(line[q]);
  if (name != u'b' && name != u'i' && name != u'u') return 0;
  // Only white space may follow the letter: "<br>" passes the name test but gets 0 here.
  const std::size_t end = ShortTagEnd(line, q + 1);
  return end == 0 ? 0 : end - p;
}

std::size_t OverrideBlockLength(std::u16string_view line, std::size_t p) noexcept {
  if (p + 1 >= line.size() || line[p + 1] != u'\\') return 0;
  const std::size_t close = line.find(u'}', p + 2);
  return close == std::u16string_view::npos ? 0 : close + 1 - p;
}

}  // namespace carvelin::detail
