// Caption text cleaning: from the markup between two tags of the body to
// the text of one SubRip caption. Every step is one pass over the caption,
// so that no caption, however long or deeply nested, costs more than a few
// times its length.
#include "sami/CaptionCleaning.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "sami/SamiConverter.h"
#include "text/CharRules.h"
#include "text/WordScan.h"

namespace carvelin {

namespace {

constexpr char16_t kCr = u'\r';
constexpr std::u16string_view kEntity = u"&nbsp";

// Takes the units of the caption as the tag pass writes them and keeps the
// caption tidy on the way: white space at its start is dropped, a space
// before a line end goes, and a run of line ends becomes one. Doing this
// before the empty pairs are removed gives what doing it after would give,
// since those only ever take blank units away and never join a tag with
// anything. A U+0000 ends the caption.
class CaptionWriter {
 public:
  explicit CaptionWriter(std::u16string& out) : m_out(out) { m_out.clear(); }

  // Returns false when u ends the caption.
  bool Put(char16_t u) {
    if (u == u'\0') return false;
    if (u == kCr) {
      while (!m_out.empty() && m_out.back() == u' ') m_out.pop_back();
      if (!m_out.empty() && m_out.back() != kCr) m_out.push_back(kCr);
    } else if (!m_out.empty() || !IsWhiteSpace(u)) {
      m_out.push_back(u);
    }
    return true;
  }
  bool Put(std::u16string_view units) {
    for (char16_t u : units) {
      if (!Put(u)) return false;
    }
    return true;
  }
  // Puts units that hold no U+0000 and no CR, at once.
  void PutPlain(std::u16string_view units) {
    if (m_out.empty()) units = TrimLeft(units);
    m_out.append(units);
  }
  // Puts one of the style tags, or the start of a font tag; they are what
  // the empty-pair removal looks at. They begin with "<" and hold no CR
  // and no U+0000.
  void PutTag(std::u16string_view tag) {
    m_wroteTag = true;
    m_out.append(tag);
  }

  bool WroteTag() const { return m_wroteTag; }

 private:
  std::u16string& m_out;
  bool m_wroteTag = false;
};

// The length of the entity &nbsp; (any case, with or without its
// semicolon) that text begins with, or 0. An entity counts only when it
// lies wholly in the range.
std::size_t EntityLength(std::u16string_view text) {
  if (!StartsWithIgnoreAsciiCase(text, kEntity)) return 0;
  return text.size() > kEntity.size() && text[kEntity.size()] == u';' ? kEntity.size() + 1
                                                                      : kEntity.size();
}

// The text with each "&nbsp;" or "&nbsp" (any case) as one space. No other
// entity is decoded.
std::u16string_view ReplaceEntities(std::u16string_view text, std::u16string& out) {
  if (text.find(u'&') == std::u16string_view::npos) return text;
  out.clear();
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t entity = text[i] == u'&' ? EntityLength(text.substr(i)) : 0;
    out.push_back(entity > 0 ? u' ' : text[i]);
    i += entity > 0 ? entity : 1;
  }
  return out;
}

// "<b>", "<i>" or "<u>" for the letter b, i or u in any case, or the
// closing form; nothing for any other letter.
std::u16string_view StyleTag(char16_t letter, bool closing) {
  static constexpr std::u16string_view kLetters = u"biu";
  static constexpr std::u16string_view kOpening[] = {u"<b>", u"<i>", u"<u>"};
  static constexpr std::u16string_view kClosing[] = {u"</b>", u"</i>", u"</u>"};
  const std::size_t k = kLetters.find(FoldAscii(letter));
  if (k == std::u16string_view::npos) return {};
  return closing ? kClosing[k] : kOpening[k];
}

// Puts what the tag whose trimmed inner text is tag becomes: the first
// rule that fits decides, on the first units of the text alone. So "br /"
// is a line break, "big" bold, "img src=a" italic, "ul" underline, "/br"
// a closing bold and "fontsize=2" a font tag; "p", "span", "sup" and any
// other tag vanish. Returns false when the caption has ended.
bool PutTag(std::u16string_view tag, CaptionWriter& out) {
  if (tag.empty()) return true;
  if (StartsWithIgnoreAsciiCase(tag, u"br")) return out.Put(kCr);
  std::u16string_view rewritten = StyleTag(tag[0], false);
  if (rewritten.empty() && tag.size() > 1 && tag[0] == u'/') rewritten = StyleTag(tag[1], true);
  if (rewritten.empty() && StartsWithIgnoreAsciiCase(tag, u"font")) {
    // The attributes may hold line ends, which are tidied like any other.
    out.PutTag(u"<font ");
    return out.Put(Trim(tag.substr(4))) && out.Put(u'>');
  }
  if (rewritten.empty() && StartsWithIgnoreAsciiCase(tag, u"/font")) rewritten = u"</font>";
  if (!rewritten.empty()) out.PutTag(rewritten);
  return true;
}

// True for the units that the tag pass and the tidying must look at one by
// one: U+0000, CR, "&" and "<". Everything else is copied in runs.
constexpr std::uint64_t kSpecialUnits =
    (1ull << u'\0') | (1ull << u'\r') | (1ull << u'&') | (1ull << u'<');
// Without a branch on u < 64, which text of spaces and digits between
// letters would mispredict at every other unit.
constexpr bool IsSpecial(char16_t u) {
  return ((kSpecialUnits >> (u & 63u)) & static_cast<std::uint64_t>(u < 64)) != 0;
}

// The first special unit in [p, end), or end; four units at a time.
const char16_t* FindSpecial(const char16_t* p, const char16_t* end) {
  for (; end - p >= 4; p += 4) {
    const std::uint64_t word = detail::LoadWord(p);
    const std::uint64_t marks = detail::ZeroLanes<char16_t>(word) |
                                detail::LanesEqualTo(word, kCr) | detail::LanesEqualTo(word, u'&') |
                                detail::LanesEqualTo(word, u'<');
    if (marks != 0) return p + detail::FirstMarkedLane<char16_t>(marks);
  }
  while (p < end && !IsSpecial(*p)) ++p;
  return p;
}

// The tag pass over the range: text between tags unchanged, each tag (a
// "<" and the first ">" after it) rewritten. A "<" without a ">" after it
// takes in the rest of the range. The entity "&nbsp" counts as a space
// everywhere, inside tags too; since it holds neither "<" nor ">", it
// never straddles a tag's brackets, and each piece can be decoded alone.
// With stop set, the pass ends at the first SYNC, P or body end tag, which
// it returns (positions within range). After a U+0000 nothing more is
// written, but the tags are still looked at, for that tag. No line end is
// put behind the range: at the end of a caption it would only be trimmed
// away with the white space before it.
detail::CaptionEnd RewriteRange(std::u16string_view range, bool stop, std::u16string& entities,
                                CaptionWriter& out) {
  const char16_t* const units = range.data();
  const char16_t* const end = units + range.size();
  bool writing = true;
  std::size_t i = 0;
  while (i < range.size()) {
    const auto next = static_cast<std::size_t>(
        (writing ? FindSpecial(units + i, end) : detail::FindUnit(units + i, end, u'<')) - units);
    if (writing && next > i) out.PutPlain(range.substr(i, next - i));
    i = next;
    if (i == range.size()) break;
    const char16_t u = range[i];
    if (u == u'<') {
      const detail::TagText tag = detail::ReadTag(range, i);
      if (tag.close < range.size() && stop) {
        const auto open = static_cast<std::int32_t>(i);
        const detail::TagKind kind = detail::KindOfTag(units, open);
        if (kind != detail::TagKind::kOther) {
          return {kind, open, static_cast<std::int32_t>(tag.close)};
        }
      }
      if (writing) writing = PutTag(Trim(ReplaceEntities(tag.inner, entities)), out);
      i = tag.close + 1;
      continue;
    }
    const std::size_t entity = u == u'&' ? EntityLength(range.substr(i)) : 0;
    writing = out.Put(entity > 0 ? u' ' : u);
    i += entity > 0 ? entity : 1;
  }
  return {};
}

// True for the units that may stand inside an empty style pair: U+0000 to
// the space, line ends included.
bool IsBlankUnit(char16_t u) { return u <= u' '; }

void Erase(std::u16string& s, std::size_t first, std::size_t last) {
  for (std::size_t p = first; p <= last; ++p) s[p] = u'\0';
}

// Removes the style pairs of s that enclose only blank units, by
// overwriting their tags with U+0000 (s holds none before).
//
// s holds only tags that the tag pass wrote, so every "<" begins one and
// its ">" ends it (a font tag's attributes hold no ">"), and the rule is
// applied to whole tags: an opening tag pairs with the first closing tag of
// its kind after it; a pair that encloses only blank units goes, and so
// does an opening tag that only blank units follow to the end. The pairs
// that go are the same whatever order they are taken in, since taking one
// never makes another one hold more. One left-to-right pass finds them
// all: openTags holds the opening tags met since the last unit that stays
// for good (one neither blank nor removable), and a closing tag removes the
// pair with the last of them when that is of its kind. A pair around a
// pair that goes thus goes too, at any depth. A caption cut short inside a
// font tag (by U+0000) ends in text that pairs with nothing.
void RemoveEmptyPairs(std::u16string& s,
                      std::vector<std::pair<std::size_t, std::size_t>>& openTags) {
  openTags.clear();
  std::size_t p = 0;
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

// Drops the U+0000 units that mark removed tags, then tidies again where
// the removed tags stood between spaces and line ends: every space before
// a line end goes, every run of line ends becomes one, and white space is
// trimmed from the right.
void TidyLines(std::u16string& s) {
  std::size_t w = 0;
  for (const char16_t u : s) {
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

// Removes empty pairs and tidies once more where the tag pass wrote style
// tags; otherwise only white space at the end remains to go.
void FinishCaption(CaptionWriter& writer, CSamiConverter::CleaningBuffers& buffers,
                   std::u16string& caption) {
  if (writer.WroteTag()) {
    RemoveEmptyPairs(caption, buffers.openTags);
    TidyLines(caption);
  } else {
    while (!caption.empty() && IsWhiteSpace(caption.back())) caption.pop_back();
  }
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
  CaptionWriter writer(caption);
  RewriteRange(range, false, buffers.entities, writer);
  FinishCaption(writer, buffers, caption);
}

detail::CaptionEnd detail::CleanCaptionUpToTag(const char16_t* text, std::int32_t first,
                                               std::int32_t end,
                                               CSamiConverter::CleaningBuffers& buffers,
                                               std::u16string& caption) {
  const std::u16string_view range(text + first, static_cast<std::size_t>(end - first));
  CaptionWriter writer(caption);
  CaptionEnd captionEnd = RewriteRange(range, true, buffers.entities, writer);
  FinishCaption(writer, buffers, caption);
  if (captionEnd.kind != TagKind::kTextEnd) {
    captionEnd.open += first;
    captionEnd.close += first;
  }
  return captionEnd;
}

}  // namespace carvelin
