/*
 * Converts SAMI text to one SubRip text per class in plain, repeated scans. ConvertText gathers
 * the class names, walks the sync and paragraph tags, passes the text behind a paragraph tag to
 * CleanCaptionText and puts the result into its class's track through InsertEntry. Finding tags,
 * reading times and class names, choosing a track and composing the output are calls into
 * CSamiConverter, so only the cleaning, the order of entries and the walk are worked out here. The
 * optional fontTakesLt tells the caller whether a font tag held a "<" among its attributes.
 */
#include "sami/Reference.h"

#include <algorithm>

#include "sami/SamiConverter.h"
#include "text/CharRules.h"

namespace carvelin::reference {

namespace {

using String = std::u16string;
constexpr std::size_t npos = String::npos;

String Trim(const String& s) {
  std::size_t first = 0;
  while (first < s.size() && IsWhiteSpace(s[first])) ++first;
  std::size_t last = s.size();
  while (last > first && IsWhiteSpace(s[last - 1])) --last;
  return s.substr(first, last - first);
}

// True when the first k units of s, A-Z folded, equal word (k units); a
// shorter s is compared whole and so never equals it.
bool Starts(const String& s, std::u16string_view word) {
  return ToAsciiLower(s.substr(0, word.size())) == word;
}

// Finds the next tag of text[0, end) from start, also one that no ">"
// closes. Returns false when there is none.
bool ReadTagText(const String& text, std::size_t end, std::size_t start, std::size_t& open,
                 std::size_t& close, String& inner) {
  if (start >= end) return false;
  std::size_t lt = start;
  while (lt < end && text[lt] != u'<') ++lt;
  if (lt == end) return false;
  open = lt;
  std::size_t gt = open + 1;
  while (gt < end && text[gt] != u'>') ++gt;
  if (gt < end) {
    close = gt;
    inner = text.substr(open + 1, close - open - 1);
  } else {
    // close is then the last unit and not a closing bracket, so the caller's next start, close +
    // 1, is end.
    close = end - 1;
    inner = text.substr(open + 1, end - 1 - open);
  }
  return true;
}

// Blank is every unit up to U+0020, unlike the IsWhiteSpace set that Trim uses; an empty span
// counts as blank.
bool AllBlank(const String& s, std::size_t first, std::size_t end) {
  for (std::size_t i = first; i < end; ++i) {
    if (s[i] > u' ') return false;
  }
  return true;
}

// One scan for an italic, bold or underline pair.
bool ScanPair(String& s, std::u16string_view opening, std::u16string_view closing) {
  if (s.empty()) return false;
  bool removed = false;
  std::size_t p = 0;
  for (;;) {
    p = s.find(opening, p);
    if (p == npos) return removed;
    const std::size_t body = p + 3;
    std::size_t e = s.find(closing, body);
    const bool closed = e != npos;
    if (!closed) e = s.size();
    if (AllBlank(s, body, e)) {
      // The closing tag goes first, since erasing the opening one would shift e.
      if (closed) s.erase(e, 4);
      s.erase(p, 3);
      removed = true;
      // The search goes on one unit past the erased opening, so a tag that slid into p waits for
      // the next round, which removed asks the caller for. Of two empty italic pairs side by side,
      // each round takes one.
      p = p + 1;
    } else {
      p = p + 3;
    }
    if (p >= s.size()) return removed;
  }
}

bool ScanFontPair(String& s) {
  if (s.empty()) return false;
  bool removed = false;
  std::size_t p = 0;
  for (;;) {
    p = s.find(u"<font", p);
    if (p == npos) return removed;
    const std::size_t q = s.find(u'>', p + 5);
    if (q == npos) return removed;
    const std::size_t body = q + 1;
    std::size_t e = s.find(u"</font>", body);
    const bool closed = e != npos;
    if (!closed) e = s.size();
    if (AllBlank(s, body, e)) {
      if (closed) s.erase(e, 7);
      s.erase(p, q - p + 1);
      removed = true;
      p = p + 1;
    } else {
      p = q + 1;
    }
    if (p >= s.size()) return removed;
  }
}

}  // namespace

std::u16string CleanCaptionText(std::u16string_view range, bool* fontTakesLt) {
  if (fontTakesLt != nullptr) *fontTakesLt = false;
  const std::size_t n = range.size();
  String work(range);
  // This line end is carried along as ordinary text until an unclosed tag, the cut at U+0000 or
  // the final trim takes it.
  work.push_back(u'\r');

  String entities;
  for (std::size_t i = 0; i < n + 1;) {
    // The form with the semicolon is tried first, or the semicolon would stay in the text. Both
    // tests stop at n, before the added line end.
    if (i + 6 <= n && ToAsciiLower(work.substr(i, 6)) == u"&nbsp;") {
      entities.push_back(u' ');
      i += 6;
    } else if (i + 5 <= n && ToAsciiLower(work.substr(i, 5)) == u"&nbsp") {
      entities.push_back(u' ');
      i += 5;
    } else {
      entities.push_back(work[i]);
      i += 1;
    }
  }

  const std::size_t m = entities.size();
  String tags;
  std::size_t pos = 0;
  for (;;) {
    std::size_t open = 0;
    std::size_t close = 0;
    String inner;
    if (!ReadTagText(entities, m, pos, open, close, inner)) {
      tags += entities.substr(pos, m - pos);
      break;
    }
    tags += entities.substr(pos, open - pos);
    const String t = Trim(inner);
    const std::size_t length = t.size();
    // The order of the tests matters: br also begins with b and would become bold if b came first.
    // A tag that no test knows, such as p or span, adds nothing, while the text around it stays.
    if (length == 0) {
    } else if (length >= 2 && Starts(t, u"br")) {
      tags += u"\r";
    } else if (Starts(t, u"b")) {
      tags += u"<b>";
    } else if (Starts(t, u"i")) {
      tags += u"<i>";
    } else if (Starts(t, u"u")) {
      tags += u"<u>";
    } else if (length == 1) {
    } else if (Starts(t, u"/b")) {
      tags += u"</b>";
    } else if (Starts(t, u"/i")) {
      tags += u"</i>";
    } else if (Starts(t, u"/u")) {
      tags += u"</u>";
    } else if (length >= 4 && Starts(t, u"font")) {
      const String attributes = Trim(t.substr(4));
      // The scans below see bare text, so attributes that end like an italic opening can be paired
      // there with a closing tag; the flag marks captions where this is possible.
      if (fontTakesLt != nullptr && attributes.find(u'<') != npos) *fontTakesLt = true;
      tags += u"<font " + attributes + u">";
    } else if (Starts(t, u"/font")) {
      tags += u"</font>";
    }
    pos = close + 1;
    if (pos >= m) break;
  }

  // Cutting after the tags are rewritten can leave a font tag without its closing bracket;
  // ScanFontPair stops at such a tag and leaves it in place.
  String s = tags.substr(0, tags.find(u'\0'));
  std::size_t lead = 0;
  while (lead < s.size() && IsWhiteSpace(s[lead])) ++lead;
  s.erase(0, lead);

  if (s.find(u'<') != npos) {
    bool removed = true;
    // Removing an inner pair can empty the one around it: with bold inside italic, the italic scan
    // finds text, the bold scan removes its pair, and the second round takes the italic one. Each
    // removal shortens s, so the rounds end.
    while (removed) {
      removed = false;
      removed |= ScanPair(s, u"<i>", u"</i>");
      removed |= ScanPair(s, u"<b>", u"</b>");
      removed |= ScanPair(s, u"<u>", u"</u>");
      removed |= ScanFontPair(s);
    }
  }

  // Spaces go first, because line ends with a space between them become neighbours only once it is
  // gone.
  for (std::size_t k = s.find(u" \r"); k != npos; k = s.find(u" \r")) s.erase(k, 1);
  for (std::size_t k = s.find(u"\r\r"); k != npos; k = s.find(u"\r\r")) s.erase(k, 1);
  std::size_t keep = s.size();
  while (keep > 0 && IsWhiteSpace(s[keep - 1])) --keep;
  s.resize(keep);
  return s;
}

void InsertEntry(Track& track, std::uint32_t start, std::u16string_view text) {
  const std::pair<std::uint32_t, String> entry(start, String(text));
  if (track.empty()) {
    track.insert(track.begin(), entry);
    return;
  }
  if (track.back() < entry) {
    track.push_back(entry);
    return;
  }
  // The entry goes before the first greater one, so behind its equals. One equal to the last finds
  // none greater and is not inserted.
  for (auto it = track.begin(); it != track.end(); ++it) {
    if (entry < *it) {
      track.insert(it, entry);
      return;
    }
  }
}

Conversion ConvertText(std::u16string_view view, bool* fontTakesLt) {
  if (fontTakesLt != nullptr) *fontTakesLt = false;
  const char16_t* text = view.data();
  const auto length = static_cast<std::int32_t>(view.size());
  const std::int32_t bodyEnd = CSamiConverter::FindBodyEnd(text, length, 0);

  std::vector<String> classes;
  std::int32_t open = 0;
  std::int32_t close = 0;
  // Classes are listed in order of first appearance, which is also the order of the tracks and
  // outputs.
  for (std::int32_t from = 0;
       CSamiConverter::FindParagraphTag(text, bodyEnd, from, open, close) == 1; from = close + 1) {
    const String name = CSamiConverter::ExtractClassName(text, open, close);
    if (std::find(classes.begin(), classes.end(), name) == classes.end()) classes.push_back(name);
  }
  Conversion conversion;
  if (classes.empty()) return conversion;

  std::vector<Track> tracks(classes.size());
  if (CSamiConverter::FindSyncTag(text, bodyEnd, 0, open, close) == 1) {
    // While atSync is true, open and close hold a sync tag whose time is still to be read;
    // otherwise they hold the next paragraph tag, which keeps the same start.
    bool atSync = true;
    std::uint32_t start = 0;
    for (;;) {
      if (atSync) {
        start = CSamiConverter::SyncStartTime(text, open, close);
        if (CSamiConverter::FindParagraphTag(text, bodyEnd, close + 1, open, close) == 0) break;
      }
      const String name = CSamiConverter::ExtractClassName(text, open, close);
      const std::int32_t pos = close + 1;
      std::int32_t syncOpen = 0;
      std::int32_t syncClose = 0;
      std::int32_t pOpen = 0;
      std::int32_t pClose = 0;
      const bool sync = CSamiConverter::FindSyncTag(text, bodyEnd, pos, syncOpen, syncClose) == 1;
      const bool paragraph =
          CSamiConverter::FindParagraphTag(text, bodyEnd, pos, pOpen, pClose) == 1;
      // last is inclusive: the final caption runs to the body's end, others stop before the nearer
      // of the next two tags, and last = pos - 1 gives an empty caption.
      std::int32_t last = bodyEnd - 1;
      bool more = true;
      if (paragraph && (!sync || pOpen < syncOpen)) {
        atSync = false;
        open = pOpen;
        close = pClose;
        last = pOpen - 1;
      } else if (sync) {
        atSync = true;
        open = syncOpen;
        close = syncClose;
        last = syncOpen - 1;
      } else {
        more = false;
      }
      bool lt = false;
      const auto first = static_cast<std::size_t>(pos);
      const String caption =
          CleanCaptionText(view.substr(first, static_cast<std::size_t>(last + 1 - pos)), &lt);
      // CleanCaptionText clears its flag on each call, so the flags of all captions are gathered
      // here.
      if (lt && fontTakesLt != nullptr) *fontTakesLt = true;
      const std::int32_t index = CSamiConverter::FindTrackIndex(classes, name);
      InsertEntry(tracks[static_cast<std::size_t>(index)], start, caption);
      if (!more) break;
    }
  }

  conversion.result = static_cast<int>(classes.size());
  for (std::size_t i = 0; i < classes.size(); ++i) {
    CaptionTrack track;
    for (const auto& [start, caption] : tracks[i]) track.Insert(track.size(), {start, caption});
    StringSink sink;
    CSamiConverter::ComposeSrt(track, sink);
    conversion.outputs.emplace_back(classes[i], sink.Text());
  }
  return conversion;
}

}  // namespace carvelin::reference
