// Tag scanning: finding a tag and telling its kind, and reading a SYNC
// tag's start time and a P tag's class name from their attributes.
#include "sami/SamiTags.h"

#include <string_view>

#include "sami/SamiConverter.h"
#include "text/CharRules.h"
#include "text/WordScan.h"

namespace carvelin {

namespace {

// True when the units from at on begin with word (lower case), A-Z folded.
// Stops at the first unit that differs, so it never reads past a tag's ">".
bool HasPrefix(const char16_t* at, std::u16string_view word) {
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (FoldAscii(at[i]) != word[i]) return false;
  }
  return true;
}

// Where the value of the attribute called name (lower case) lies in the tag
// whose name ends before from and whose ">" is at close: [first, last).
// The name matches in any case when no ASCII letter or digit stands before
// it and optional white space, "=" and optional white space follow it; the
// first place that fits counts. The value starts after one optional quote
// and ends at the first white space, quote or the tag's ">". Returns false
// when the tag has no such attribute.
bool FindAttributeValue(const char16_t* text, std::int32_t from, std::int32_t close,
                        std::u16string_view name, std::int32_t& first, std::int32_t& last) {
  const auto length = static_cast<std::int32_t>(name.size());
  const auto isQuote = [](char16_t u) { return u == u'"' || u == u'\''; };
  for (std::int32_t at = from; at + length <= close; ++at) {
    if (FoldAscii(text[at]) != name[0] || IsAsciiLetterOrDigit(text[at - 1]) ||
        !HasPrefix(text + at, name)) {
      continue;
    }
    std::int32_t p = at + length;
    while (p < close && IsWhiteSpace(text[p])) ++p;
    if (p >= close || text[p] != u'=') continue;
    ++p;
    while (p < close && IsWhiteSpace(text[p])) ++p;
    if (p < close && isQuote(text[p])) ++p;
    first = p;
    while (p < close && !IsWhiteSpace(text[p]) && !isQuote(text[p])) ++p;
    last = p;
    return true;
  }
  return false;
}

}  // namespace

detail::TagKind detail::KindOfTag(const char16_t* text, std::int32_t open) noexcept {
  const char16_t* name = text + open + 1;
  if (FoldAscii(name[0]) == u'p') return TagKind::kParagraph;
  if (HasPrefix(name, u"sync")) return TagKind::kSync;
  // A name of exactly "/body" or "/sami": the unit after it ends the name.
  // When the five units match, none of them is the tag's ">", so the unit
  // after them still lies inside the tag.
  if ((HasPrefix(name, u"/body") || HasPrefix(name, u"/sami")) &&
      (name[5] == u'>' || IsWhiteSpace(name[5]))) {
    return TagKind::kBodyEnd;
  }
  return TagKind::kOther;
}

int CSamiConverter::FindTag(const char16_t* text, std::int32_t end, std::int32_t start,
                            std::int32_t& open, std::int32_t& close) noexcept {
  if (start >= end) return 0;
  const char16_t* last = text + end;
  const char16_t* lt = detail::FindUnit(text + start, last, u'<');
  if (lt == last) return 0;
  open = static_cast<std::int32_t>(lt - text);
  const char16_t* gt = detail::FindUnit(lt, last, u'>');
  if (gt == last) return 0;
  close = static_cast<std::int32_t>(gt - text);
  return 1;
}

std::uint32_t CSamiConverter::ParseDigits(const char16_t* text, std::int32_t first,
                                          std::int32_t end) noexcept {
  std::uint32_t value = 0;
  for (std::int32_t p = first; p < end; ++p) {
    if (IsAsciiDigit(text[p])) value = value * 10u + static_cast<std::uint32_t>(text[p] - u'0');
  }
  return value;
}

std::uint32_t CSamiConverter::SyncStartTime(const char16_t* text, std::int32_t open,
                                            std::int32_t close) noexcept {
  std::int32_t first = 0;
  std::int32_t last = 0;
  // Without a Start attribute every digit of the tag counts, as older files
  // that write the time in some other way expect.
  // An attribute cannot begin inside the tag's name: the search starts
  // behind "<sync", and behind "<p" for the class below.
  if (!FindAttributeValue(text, open + 5, close, u"start", first, last)) {
    return ParseDigits(text, open, close);
  }
  return ParseDigits(text, first, last);
}

std::u16string CSamiConverter::ExtractClassName(const char16_t* text, std::int32_t open,
                                                std::int32_t close) {
  std::u16string name;
  ExtractClassName(text, open, close, name);
  return name;
}

void CSamiConverter::ExtractClassName(const char16_t* text, std::int32_t open, std::int32_t close,
                                      std::u16string& name) {
  name.clear();
  std::int32_t first = 0;
  std::int32_t last = 0;
  if (!FindAttributeValue(text, open + 2, close, u"class", first, last)) return;
  for (std::int32_t p = first; p < last; ++p) {
    if (IsAsciiLetterOrDigit(text[p])) name.push_back(text[p]);
  }
}

}  // namespace carvelin
