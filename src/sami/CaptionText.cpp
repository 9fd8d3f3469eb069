// Caption text cleaning: from the markup between two tags of the body to
// the text of one SubRip caption. Every step is one pass over the caption,
// so that no caption, however long or deeply nested, costs more than a few
// times its length.
#include "sami/SamiConverter.h"

#include <string_view>
#include <utility>
#include <vector>

#include "textfile/WideString.h"

namespace carvelin {

namespace {

constexpr char16_t kCr = u'\r';
constexpr std::u16string_view kEntity = u"&nbsp";

// The units first..last with each "&nbsp;" or "&nbsp" (any case) as one
// space, and a CR behind them that closes the last line. An entity is
// replaced only when it lies wholly inside the range. No other entity is
// decoded.
void ReplaceEntities(std::u16string_view range, std::u16string& out) {
  out.clear();
  std::size_t pos = 0;
  for (;;) {
    const std::size_t amp = range.find(u'&', pos);
    if (amp == std::u16string_view::npos) break;
    if (!StartsWithIgnoreAsciiCase(range.substr(amp), kEntity)) {
      out.append(range.substr(pos, amp + 1 - pos));
      pos = amp + 1;
      continue;
    }
    out.append(range.substr(pos, amp - pos));
    out.push_back(u' ');
    pos = amp + kEntity.size();
    if (pos < range.size() && range[pos] == u';') ++pos;
  }
  out.append(range.substr(pos));
  out.push_back(kCr);
}

// Appends what the tag whose trimmed inner text is tag becomes: the first
// rule that fits decides, on the first units of the text alone. So "br /"
// is a line break, "big" bold, "img src=a" italic, "ul" underline and
// "fontsize=2" a font tag; "p", "span", "sup" and any other tag vanish.
void AppendTag(std::u16string_view tag, std::u16string& out) {
  if (tag.empty()) return;
  if (StartsWithIgnoreAsciiCase(tag, u"br")) {
    out.push_back(kCr);
    return;
  }
  switch (FoldAscii(tag[0])) {
    case u'b': out += u"<b>"; return;
    case u'i': out += u"<i>"; return;
    case u'u': out += u"<u>"; return;
    default: break;
  }
  if (tag.size() == 1) return;
  if (tag[0] == u'/') {
    switch (FoldAscii(tag[1])) {
      case u'b': out += u"</b>"; return;
      case u'i': out += u"</i>"; return;
      case u'u': out += u"</u>"; return;
      default: break;
    }
  }
  if (StartsWithIgnoreAsciiCase(tag, u"font")) {
    out += u"<font ";
    out += Trim(tag.substr(4));
    out.push_back(u'>');
  } else if (StartsWithIgnoreAsciiCase(tag, u"/font")) {
    out += u"</font>";
  }
}

// Rewrites every tag of text (the entity output, ending in its CR) into
// out, text between tags unchanged. A "<" without a ">" after it takes in
// the rest of the text, its CR included.
void RewriteTags(std::u16string_view text, std::u16string& out) {
  out.clear();
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find(u'<', pos);
    if (open == std::u16string_view::npos) {
      out.append(text.substr(pos));
      return;
    }
    out.append(text.substr(pos, open - pos));
    const std::size_t close = text.find(u'>', open + 1);
    if (close == std::u16string_view::npos) {
      AppendTag(Trim(text.substr(open + 1)), out);
      return;
    }
    AppendTag(Trim(text.substr(open + 1, close - open - 1)), out);
    pos = close + 1;
  }
}

// True for the units that may stand inside an empty style pair: U+0000 to
// the space, line ends included.
bool IsBlankUnit(char16_t u) { return u <= u' '; }

void Erase(std::u16string& s, std::size_t first, std::size_t last) {
  for (std::size_t p = first; p <= last; ++p) s[p] = u'\0';
}

// Removes the style pairs of s, from first on, that enclose only blank
// units, by overwriting their tags with U+0000 (s holds none before).
//
// s holds only tags that RewriteTags wrote, so every "<" begins one and its
// ">" ends it, and the rule can be applied to whole tags: an opening tag
// pairs with the first closing tag of its kind after it; a pair that
// encloses only blank units goes, and so does an opening tag that only
// blank units follow to the end, whatever order the removals take. One
// left-to-right pass gets there: openTags holds the opening tags met since
// the last unit that is neither blank nor removable, and a closing tag
// removes the pair with the last of them when that is of its kind. A pair
// around a pair that goes thus goes too, at any depth. A caption cut short
// inside a font tag (by U+0000) ends in text that pairs with nothing.
void RemoveEmptyPairs(std::u16string& s, std::size_t first,
                      std::vector<std::pair<std::size_t, std::size_t>>& openTags) {
  if (s.find(u'<', first) == std::u16string::npos) return;
  openTags.clear();
  std::size_t p = first;
  while (p < s.size()) {
    if (s[p] != u'<') {
      if (!IsBlankUnit(s[p])) openTags.clear();
      ++p;
      continue;
    }
    const std::size_t close = s.find(u'>', p + 1);
    if (close == std::u16string::npos) {
      openTags.clear();
      break;
    }
    if (s[p + 1] != u'/') {
      openTags.emplace_back(p, close);
    } else if (!openTags.empty() && s[openTags.back().first + 1] == s[p + 2]) {
      // Same kind: the letter after "<" and after "</" (b, i, u, f).
      Erase(s, openTags.back().first, openTags.back().second);
      Erase(s, p, close);
      openTags.pop_back();
    } else {
      openTags.clear();
    }
    p = close + 1;
  }
  // Only blank units follow these opening tags to the end.
  for (const auto& [open, close] : openTags) Erase(s, open, close);
}

// Drops the U+0000 units that mark removed tags and everything before
// first, deletes every space that stands before a line end, makes every
// run of line ends one, and trims white space from the right.
void TidyLines(std::u16string& s, std::size_t first) {
  std::size_t w = 0;
  for (std::size_t r = first; r < s.size(); ++r) {
    const char16_t u = s[r];
    if (u == u'\0') continue;
    if (u == kCr) {
      while (w > 0 && s[w - 1] == u' ') --w;
      if (w > 0 && s[w - 1] == kCr) continue;
    }
    s[w++] = u;
  }
  while (w > 0 && IsWhiteSpace(s[w - 1])) --w;
  s.resize(w);
}

}  // namespace

std::u16string CSamiConverter::CleanCaptionText(const char16_t* text, std::int32_t first,
                                                std::int32_t last) {
  CleaningBuffers buffers;
  std::u16string caption;
  CleanCaptionText(text, first, last, buffers, caption);
  return caption;
}

void CSamiConverter::CleanCaptionText(const char16_t* text, std::int32_t first, std::int32_t last,
                                      CleaningBuffers& buffers, std::u16string& caption) {
  const std::u16string_view range(text + first, static_cast<std::size_t>(last + 1 - first));
  ReplaceEntities(range, buffers.entities);
  RewriteTags(buffers.entities, caption);

  // The caption ends at its first U+0000; only then is it trimmed on the
  // left, so white space that an empty pair at its start encloses stays.
  const std::size_t nul = caption.find(u'\0');
  if (nul != std::u16string::npos) caption.resize(nul);
  std::size_t start = 0;
  while (start < caption.size() && IsWhiteSpace(caption[start])) ++start;

  RemoveEmptyPairs(caption, start, buffers.openTags);
  TidyLines(caption, start);
}

int CSamiConverter::ReadTagText(const char16_t* text, std::int32_t end, std::int32_t start,
                                std::int32_t& open, std::int32_t& close, std::u16string& inner) {
  if (start >= end) return 0;
  const std::u16string_view units(text + start, static_cast<std::size_t>(end - start));
  const std::size_t lt = units.find(u'<');
  if (lt == std::u16string_view::npos) return 0;
  const std::size_t gt = units.find(u'>', lt + 1);
  open = start + static_cast<std::int32_t>(lt);
  if (gt == std::u16string_view::npos) {
    close = end - 1;
    inner.assign(units.substr(lt + 1));
  } else {
    close = start + static_cast<std::int32_t>(gt);
    inner.assign(units.substr(lt + 1, gt - lt - 1));
  }
  return 1;
}

}  // namespace carvelin
