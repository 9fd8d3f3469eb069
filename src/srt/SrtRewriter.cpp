#include "srt/SrtRewriter.h"

#include <memory>
#include <string>
#include <utility>

#include "textfile/CharRules.h"
#include "textfile/SubRipCueWriter.h"
#include "textfile/TextBuffer.h"
#include "textfile/Utf8Writer.h"
#include "textfile/WordScan.h"

namespace carvelin {

namespace {

constexpr char16_t kCr = u'\r';

// The two times, 'd' standing for any ASCII digit.
constexpr std::u16string_view kTimesTemplate = u"dd:dd:dd,ddd --> dd:dd:dd,ddd";
static_assert(kTimesTemplate.size() == CSrtRewriter::kTimesLength);

// True when unit fits place i of the template.
template <std::size_t i>
bool FitsTemplate(char16_t unit) {
  if constexpr (kTimesTemplate[i] == u'd') {
    return IsAsciiDigit(unit);
  } else {
    return unit == kTimesTemplate[i];
  }
}

template <std::size_t... i>
bool FitsTemplateEverywhere(const char16_t* units, std::index_sequence<i...>) {
  // Every place is tested, without a branch between them: once the first
  // places fit, the rest nearly always do.
  return (static_cast<unsigned>(FitsTemplate<i>(units[i])) & ...) != 0;
}

// True when the kTimesLength units from units on are two times. Most
// positions fail at the first unit or at the first colon, and cost one or
// two looks.
bool StartsWithTimes(const char16_t* units) {
  if (!FitsTemplate<0>(units[0]) || !FitsTemplate<2>(units[2])) return false;
  return FitsTemplateEverywhere(units, std::make_index_sequence<kTimesTemplate.size()>());
}

// The first position p, from <= p < end, that holds a CR, or end.
std::int32_t FindCr(const char16_t* text, std::int32_t from, std::int32_t end) {
  return static_cast<std::int32_t>(detail::FindUnit(text + from, text + end, kCr) - text);
}

// True when the unit behind the two times lets the line go on to its CR.
bool ContinuesLine(char16_t u) { return u == u' ' || u == u'\t'; }

// True when the timing line of a cue begins at p: the two times followed by
// their CR, by a blank and the rest of the line, or by the end of the text.
// A line that the end of the text cuts short of its CR counts here, though it
// starts no first cue: it holds no caption, and kept as caption text it would
// read as a timing line once its cue is closed, so that rewriting the output
// would split that cue in two.
bool BeginsCueLine(const char16_t* text, std::int32_t length, std::int32_t p) {
  if (length - p < CSrtRewriter::kTimesLength || !StartsWithTimes(text + p)) return false;
  if (p + CSrtRewriter::kTimesLength == length) return true;
  const char16_t behind = text[p + CSrtRewriter::kTimesLength];
  return behind == kCr || ContinuesLine(behind);
}

// The first position at or after start where BeginsCueLine holds, or
// kNotFound. Each position costs a few looks, however the lines end.
std::int32_t FindCueLine(const char16_t* text, std::int32_t length, std::int32_t start) {
  for (std::int32_t p = start; p <= length - CSrtRewriter::kTimesLength; ++p) {
    if (BeginsCueLine(text, length, p)) return p;
  }
  return CSrtRewriter::kNotFound;
}

// The length of the cue line that begins at p (BeginsCueLine holds there),
// its CR included; a line cut short by the end of the text runs to that end.
// The times are not looked at again.
std::int32_t CueLineLength(const char16_t* text, std::int32_t length, std::int32_t p) {
  const std::int32_t cr = FindCr(text, p + CSrtRewriter::kTimesLength, length);
  return (cr < length ? cr + 1 : length) - p;
}

// Where the next cue's timing line begins when a cue has no caption: at pos,
// the line start behind the cue's timing line and its blank lines, or behind
// a line of ASCII digits there (the next cue's own number). Otherwise
// kNotFound: pos begins the cue's caption, and a first caption line that is
// a number stays text unless a timing line follows it at once.
std::int32_t NextCueInsteadOfCaption(const char16_t* text, std::int32_t length, std::int32_t pos) {
  if (BeginsCueLine(text, length, pos)) return pos;
  std::int32_t p = pos;
  while (p < length && IsAsciiDigit(text[p])) ++p;
  if (p == pos || p == length || text[p] != kCr) return CSrtRewriter::kNotFound;
  return BeginsCueLine(text, length, p + 1) ? p + 1 : CSrtRewriter::kNotFound;
}

// Where the lines behind a cue's blank line (from begin, a line start) stop
// holding caption text, given the next cue's timing line at next: in front of
// that cue's number, which is the units before the timing line on its line,
// or else the line before it when that is ASCII digits only.
std::int32_t CaptionEndBeforeCue(const char16_t* text, std::int32_t begin, std::int32_t next) {
  std::int32_t p = next;
  if (p > begin && text[p - 1] != kCr) {
    while (p > begin && text[p - 1] != kCr) --p;
    return p;
  }
  if (p == begin) return p;
  --p;  // the CR that ends the line before the timing line
  while (p > begin && IsAsciiDigit(text[p - 1])) --p;
  const bool digitsLine = p < next - 1 && (p == begin || text[p - 1] == kCr);
  return digitsLine ? p : next;
}

// Writes the non-blank lines from begin up to end, each closed by one CR.
void WriteNonBlankLines(const char16_t* text, std::int32_t begin, std::int32_t end,
                        ITextSink& out) {
  std::int32_t p = begin;
  while (p < end) {
    std::int32_t lineEnd = p;
    while (lineEnd < end && text[lineEnd] != kCr) ++lineEnd;
    if (lineEnd > p) {
      out.Append(text + p, static_cast<std::size_t>(lineEnd - p));
      out.Append(&kCr, 1);
    }
    p = lineEnd + 1;
  }
}

// Writes the cues from the timing line at first on. Each cue consumes at
// least kTimesLength units of a text of at most INT32_MAX units, so the
// counter cannot overflow.
std::int32_t WriteCues(const char16_t* text, std::int32_t length, std::int32_t first,
                       ITextSink& out) {
  SubRipCueWriter heads(out);
  std::int32_t cues = 0;
  std::int32_t pos = first;
  while (pos >= 0) {
    ++cues;
    // A timing line cut short by the end of the text runs to that end; the
    // closing of the last cue below gives it its CR.
    const std::int32_t lineLength = CueLineLength(text, length, pos);
    heads.WriteHead({text + pos, static_cast<std::size_t>(lineLength)});
    pos += lineLength;
    // Blank lines between a timing line and its text are dropped.
    while (pos < length && text[pos] == kCr) ++pos;

    // A cue without caption ends at once, so that the next cue is not taken
    // in as its text.
    const std::int32_t next = NextCueInsteadOfCaption(text, length, pos);
    if (next >= 0) {
      out.Append(&kCr, 1);
      pos = next;
      continue;
    }

    const std::int32_t blank = CSrtRewriter::FindBlankLine(text, length, pos);
    if (blank < 0) {
      // The last cue takes the rest of the text and is closed with a blank
      // line of its own. With nothing behind the timing line, the last unit
      // of the text is a CR (the timing line's or one skipped above) or the
      // end of a timing line cut short, which gets its CR here.
      out.Append(text + pos, static_cast<std::size_t>(length - pos));
      if (text[length - 1] != kCr) out.Append(&kCr, 1);
      out.Append(&kCr, 1);
      break;
    }
    // The next cue is looked for behind the blank line only, so a timing
    // line inside a caption stays part of it. A caption may hold an empty
    // line: the lines behind it up to the next cue's number belong to the
    // same cue and are kept rather than dropped as stray text; the empty
    // lines go, so that no cue of the output holds a blank line.
    const std::int32_t caption = pos;
    const std::int32_t begin = blank + 2;
    pos = FindCueLine(text, length, begin);
    const std::int32_t captionEnd = pos < 0 ? length : CaptionEndBeforeCue(text, begin, pos);
    if (captionEnd == begin) {
      // Nothing to keep behind the blank line, as in most cues: the caption
      // and the blank line that closes the cue go out in one piece.
      out.Append(text + caption, static_cast<std::size_t>(begin - caption));
    } else {
      out.Append(text + caption, static_cast<std::size_t>(blank + 1 - caption));
      WriteNonBlankLines(text, begin, captionEnd, out);
      out.Append(&kCr, 1);
    }
  }
  return cues;
}

}  // namespace

int CSrtRewriter::Rewrite(std::u16string_view path, IFileSystem& fs) noexcept {
  return RewriteFile(path, fs).Succeeded() ? 1 : 0;
}

FileOutcome CSrtRewriter::RewriteFile(std::u16string_view path, IFileSystem& fs) noexcept {
  constexpr FileOutcome::Conversion kRewrite = FileOutcome::Conversion::kRewriteSrt;
  try {
    CTextBuffer input;
    if (const FileError error = input.LoadFile(path, fs)) {
      return FileOutcome::ReadFailed(kRewrite, error);
    }
    const char16_t* text = input.m_pszText != nullptr ? input.m_pszText : u"";
    const std::int32_t length = input.m_nLength;

    // No output is started for a file without a cue.
    const std::int32_t first = FindTimingLine(text, length, 0);
    if (first < 0) return FileOutcome::NoCue();

    std::u16string output = OutputPath(path);
    std::int32_t cues = 0;
    const FileError error = WriteUtf8File(
        output, fs, [&](ITextSink& sink) { cues = WriteCues(text, length, first, sink); });
    if (error) return FileOutcome::WriteFailed(kRewrite, std::move(output), error);
    return FileOutcome::Written(kRewrite, cues);
  } catch (...) {
    return FileOutcome::OutOfMemory(kRewrite);
  }
}

std::u16string CSrtRewriter::OutputPath(std::u16string_view path) {
  constexpr std::u16string_view kSuffix = u".srt";
  if (EndsWithIgnoreAsciiCase(path, kSuffix)) path.remove_suffix(kSuffix.size());
  std::u16string output(path);
  output += u".UTF8.srt";
  return output;
}

std::int32_t CSrtRewriter::RewriteText(const char16_t* text, std::int32_t length,
                                       ITextSink& out) noexcept {
  try {
    return WriteCues(text, length, FindTimingLine(text, length, 0), out);
  } catch (...) {
    return kRewriteFailed;
  }
}

std::int32_t CSrtRewriter::IsTimingLine(const char16_t* units, std::int32_t available) noexcept {
  if (available < kTimingLineLength || !StartsWithTimes(units)) return 0;
  if (units[kTimesLength] == kCr) return kTimingLineLength;
  if (!ContinuesLine(units[kTimesLength])) return 0;
  for (std::int32_t i = kTimesLength + 1; i < available; ++i) {
    if (units[i] == kCr) return i + 1;
  }
  return 0;
}

std::int32_t CSrtRewriter::FindTimingLine(const char16_t* text, std::int32_t length,
                                          std::int32_t start) noexcept {
  for (std::int32_t p = start; p <= length - kTimingLineLength; ++p) {
    if (!StartsWithTimes(text + p)) continue;
    if (IsTimingLine(text + p, length - p) > 0) return p;
    // Times followed by a blank but no CR up to the end: no later position
    // has a CR behind it either. Stopping here keeps a text full of such
    // lines from being rescanned to its end at each of them.
    if (ContinuesLine(text[p + kTimesLength])) return kNotFound;
  }
  return kNotFound;
}

std::int32_t CSrtRewriter::FindBlankLine(const char16_t* text, std::int32_t length,
                                         std::int32_t start) noexcept {
  const std::int32_t last = length - 1;
  std::int32_t p = start;
  while (p < last) {
    p = FindCr(text, p, last);
    if (p == last) break;
    if (text[p + 1] == kCr) return p;
    // The unit behind this CR is no CR, so no blank line begins there.
    p += 2;
  }
  return kNotFound;
}

}  // namespace carvelin
