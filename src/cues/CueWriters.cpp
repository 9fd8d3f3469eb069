#include "cues/CueWriters.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "cues/CaptionLines.h"
#include "cues/StyleTags.h"
#include "text/CharRules.h"
#include "text/WordScan.h"
#include "textfile/SubRipCueWriter.h"

namespace carvelin {

namespace {

constexpr char16_t kCr = u'\r';
constexpr char16_t kBlockEnd[] = {kCr, kCr};
constexpr std::u16string_view kArrow = u" --> ";

// The SubRip timing line of cue, its CR included, into line.
void SpellTimingLine(const Cue& cue, std::u16string& line) {
  line.clear();
  if (!cue.spelledTimes.empty()) {
    line = cue.spelledTimes;
  } else {
    char16_t times[2 * detail::kClockTimeRoom + kArrow.size()];
    char16_t* p = detail::WriteClockTime(times, cue.start, u',');
    p = std::copy(kArrow.begin(), kArrow.end(), p);
    p = detail::WriteClockTime(p, cue.end, u',');
    line.append(times, p);
  }
  line += cue.timingTail;
  line += kCr;
}

// True when line holds tag exactly at p.
bool HasAt(std::u16string_view line, std::size_t p, std::u16string_view tag) {
  return line.substr(p, tag.size()) == tag;
}

// The length of a tag that WebVTT shows as SubRip does, at line[p] (a "<"):
// bold, italic, underline and their end tags, spelled exactly so; else 0.
std::size_t KeptTagLength(std::u16string_view line, std::size_t p) {
  for (const std::u16string_view tag : {u"<b>", u"<i>", u"<u>"}) {
    if (HasAt(line, p, tag)) return 3;
  }
  for (const std::u16string_view tag : {u"</b>", u"</i>", u"</u>"}) {
    if (HasAt(line, p, tag)) return 4;
  }
  return 0;
}

// Appends line as WebVTT cue text: a "<" starts a tag there, and "-->" would
// end the cue's text, so both are escaped unless the tag is one WebVTT shows.
// The arrow is looked for in what is written, since removing a font tag can
// join one ("--<font>>").
void AppendVttLine(std::u16string_view line, std::u16string& out) {
  const std::size_t lineBegin = out.size();
  std::size_t copied = 0;
  std::size_t p = 0;
  const auto copyUpTo = [&](std::size_t end) { out.append(line.substr(copied, end - copied)); };
  const char16_t* const units = line.data();
  while (p < line.size()) {
    // Most text holds neither: the two are found a word at a time.
    p = static_cast<std::size_t>(
        detail::FindEitherUnit(units + p, units + line.size(), u'<', u'>') - units);
    if (p == line.size()) break;
    if (units[p] == u'<') {
      if (const std::size_t kept = KeptTagLength(line, p); kept != 0) {
        p += kept;
        continue;
      }
      copyUpTo(p);
      if (const std::size_t font = detail::FontTagLength(line, p); font != 0) {
        p += font;
      } else {
        out += u"&lt;";
        ++p;
      }
      copied = p;
    } else {
      copyUpTo(p);
      const bool arrow = out.size() - lineBegin >= 2 && std::u16string_view(out).ends_with(u"--");
      out += arrow ? u"&gt;" : u">";
      copied = ++p;
    }
  }
  copyUpTo(line.size());
}

}  // namespace

void SubRipWriter::Write(const Cue& cue) {
  if (cue.text.empty()) return;
  if (cue.spelledTimes.empty() && cue.timingTail.empty()) {
    m_heads.WriteHead(cue.start, cue.end);
  } else {
    SpellTimingLine(cue, m_line);
    m_heads.WriteHead(m_line);
  }
  m_out.Append(cue.text);
  m_out.Append(kBlockEnd, 2);
}

char16_t* WriteWebVttTimes(char16_t* out, std::uint64_t start, std::uint64_t end) noexcept {
  out = detail::WriteClockTime(out, start, u'.');
  out = std::copy(kArrow.begin(), kArrow.end(), out);
  return detail::WriteClockTime(out, end, u'.');
}

std::u16string_view WebVttCaption(std::u16string_view text, std::u16string& scratch) {
  // Most captions hold nothing WebVTT writes otherwise: they go out as they
  // are, not copied.
  if (detail::KeepsEveryLine(text, u'<', u'>')) return text;
  scratch.clear();
  // A lambda rather than the function's address, so that the line step is
  // inlined into the walk over the lines.
  detail::AppendShownLines(text, scratch, [](std::u16string_view line, std::u16string& into) {
    AppendVttLine(line, into);
  });
  return scratch;
}

WebVttWriter::WebVttWriter(ITextSink& out) : m_out(out) { m_out.Append(u"WEBVTT\r\r"); }

void WebVttWriter::Write(const Cue& cue) {
  if (cue.end <= cue.start) return;
  const std::u16string_view shown = WebVttCaption(cue.text, m_text);
  if (shown.empty()) return;
  char16_t times[kWebVttTimesRoom];
  const char16_t* const end = WriteWebVttTimes(times, cue.start, cue.end);
  WriteHead({times, static_cast<std::size_t>(end - times)});
  m_out.Append(shown);
  m_out.Append(kBlockEnd, 2);
}

void WebVttWriter::WriteHead(std::u16string_view times) {
  // Number, times and their CRs go out with one call; times longer than
  // any WriteWebVttTimes writes would go on their own.
  char16_t head[detail::CueNumbers::kRoom + 1 + kWebVttTimesRoom + 1];
  ++m_number;
  char16_t* p = m_numbers.Next(head);
  *p++ = kCr;
  if (times.size() <= kWebVttTimesRoom) {
    p = std::copy(times.begin(), times.end(), p);
    *p++ = kCr;
    m_out.Append(head, static_cast<std::size_t>(p - head));
  } else {
    m_out.Append(head, static_cast<std::size_t>(p - head));
    m_out.Append(times);
    m_out.Append(&kCr, 1);
  }
}

void WriteSubRip(const CueList& cues, ITextSink& out) {
  SubRipWriter writer(out);
  for (const Cue& cue : cues) writer.Write(cue);
}

void WriteWebVtt(const CueList& cues, ITextSink& out) {
  WebVttWriter writer(out);
  for (const Cue& cue : cues) writer.Write(cue);
}

}  // namespace carvelin
