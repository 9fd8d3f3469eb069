#include "srt/SrtRewriter.h"

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "cues/CueSteps.h"
#include "cues/CueTiming.h"
#include "cues/OutputFormat.h"
#include "srt/LineRules.h"
#include "srt/LooseTimingLine.h"
#include "srt/SrtChoiceWriter.h"
#include "srt/SrtCues.h"
#include "text/CharRules.h"
#include "text/WordScan.h"
#include "textfile/SubRipCueWriter.h"
#include "textfile/TextBuffer.h"
#include "textfile/TextFileWriter.h"
#include "textfile/Utf8Writer.h"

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

bool IsLineStart(const char16_t* text, std::int32_t p) { return p == 0 || text[p - 1] == kCr; }

// A cue's timing line found in the text: where it begins, where its two
// times end, and whether it is in a loose form (its times are then written in
// the strict form) or strict (copied as it stands).
struct CueLine {
  std::int32_t at = CSrtRewriter::kNotFound;
  std::int32_t timesEnd = 0;
  bool loose = false;
  // Where the line right before it begins when the search passed that line
  // and it is bare digits (the cue's number, as nearly always), else
  // kNotFound.
  std::int32_t numberAt = CSrtRewriter::kNotFound;
};

// True when the times of a cue's timing line, ending at behind, are followed
// by their CR, by a blank and the rest of the line, or by the end of the text.
bool EndsCueTimes(const char16_t* text, std::int32_t length, std::int32_t behind) {
  return behind == length || text[behind] == kCr || ContinuesLine(text[behind]);
}

// True when a cue's timing line in the strict form begins at p, filling
// line. It may begin anywhere.
bool BeginsStrictCueLine(const char16_t* text, std::int32_t length, std::int32_t p, CueLine& line) {
  if (length - p < CSrtRewriter::kTimesLength || !StartsWithTimes(text + p)) return false;
  line.at = p;
  line.timesEnd = p + CSrtRewriter::kTimesLength;
  line.loose = false;
  return EndsCueTimes(text, length, line.timesEnd);
}

// The end of the run of ASCII digits from p on.
std::int32_t DigitsEnd(const char16_t* text, std::int32_t length, std::int32_t p) {
  while (p < length && IsAsciiDigit(text[p])) ++p;
  return p;
}

// True when a cue's timing line in a loose form begins at the line start p,
// filling line. hoursEnd is the end of the digits at p: a line start with
// digits is nearly always a cue number, which no colon follows.
bool BeginsLooseCueLine(const char16_t* text, std::int32_t length, std::int32_t p,
                        std::int32_t hoursEnd, CueLine& line) {
  if (hoursEnd == length || text[hoursEnd] != u':') return false;
  line.at = p;
  line.loose = true;
  // A call at the very end, so that the tests above need no stack frame.
  return detail::BeginsLooseTimingLine(text, length, p, line.timesEnd);
}

// True when a cue's timing line begins at p, filling line: one in the strict
// form anywhere, or at a line start one in a loose form, which wins there
// over a strict line further on. A line that the end of the text cuts short
// of its CR counts here, though it starts no first cue: it holds no caption,
// and kept as caption text it would read as a timing line once its cue is
// closed, so that rewriting the output would split that cue in two.
bool BeginsCueLine(const char16_t* text, std::int32_t length, std::int32_t p, CueLine& line) {
  // Both forms begin with a digit; most positions fail at this one test.
  if (p == length || !IsAsciiDigit(text[p])) return false;
  if (BeginsStrictCueLine(text, length, p, line)) return true;
  return IsLineStart(text, p) &&
         BeginsLooseCueLine(text, length, p, DigitsEnd(text, length, p + 1), line);
}

// The first cue's timing line at or after start, or one whose at is
// kNotFound. Each position costs a few looks, however the lines end.
CueLine FindCueLine(const char16_t* text, std::int32_t length, std::int32_t start) {
  CueLine line;
  // The last line of bare digits passed, and the place behind its CR.
  std::int32_t number = CSrtRewriter::kNotFound;
  std::int32_t behindNumber = CSrtRewriter::kNotFound;
  for (std::int32_t p = start; p < length; ++p) {
    if (!IsAsciiDigit(text[p])) continue;
    bool found = BeginsStrictCueLine(text, length, p, line);
    if (!found) {
      // No timing line begins inside a run of digits that no colon follows,
      // such as a cue number: both forms have a colon right behind the
      // digits they begin with. So the loose test at a line start and the
      // step over such a run look at its digits once.
      const std::int32_t digitsEnd = DigitsEnd(text, length, p + 1);
      if (digitsEnd == length) break;
      if (text[digitsEnd] != u':') {
        if (text[digitsEnd] == kCr && IsLineStart(text, p)) {
          number = p;
          behindNumber = digitsEnd + 1;
        }
        p = digitsEnd;
        continue;
      }
      found = IsLineStart(text, p) && BeginsLooseCueLine(text, length, p, digitsEnd, line);
      // Inside a run of digits followed by a colon, only the last two digits
      // can begin a strict line; going there at once keeps a long run from
      // being read again at each of its digits.
      if (!found && digitsEnd - 3 > p) p = digitsEnd - 3;
    }
    if (found) {
      line.numberAt = behindNumber == p ? number : CSrtRewriter::kNotFound;
      return line;
    }
  }
  return CueLine{};
}

// The first timing line at or after start that a first cue may begin
// with: as FindCueLine, but the line must end in a CR.
CueLine FindFirstCueLine(const char16_t* text, std::int32_t length, std::int32_t start) {
  CueLine line;
  for (std::int32_t p = start; p < length; ++p) {
    if (!BeginsCueLine(text, length, p, line)) continue;
    const std::int32_t behind = line.timesEnd;
    if (behind == length) continue;
    if (text[behind] == kCr || FindCr(text, behind + 1, length) < length) return line;
    // Times followed by a blank but no CR up to the end: no later position
    // has a CR behind it either. Stopping here keeps a text full of such
    // lines from being rescanned to its end at each of them.
    break;
  }
  return CueLine{};
}

// The length of a cue's timing line, its CR included; a line cut short by
// the end of the text runs to that end. The times are not looked at again.
std::int32_t CueLineLength(const char16_t* text, std::int32_t length, const CueLine& line) {
  const std::int32_t cr = FindCr(text, line.timesEnd, length);
  return (cr < length ? cr + 1 : length) - line.at;
}

// The next cue's timing line when a cue has no caption: at pos, the line
// start behind the cue's timing line and its blank lines, or behind a cue
// number there. Otherwise one whose at is kNotFound: pos begins the cue's
// caption, and a first caption line that is a number stays text unless a
// timing line follows it at once.
CueLine NextCueInsteadOfCaption(const char16_t* text, std::int32_t length, std::int32_t pos) {
  CueLine line;
  if (BeginsCueLine(text, length, pos, line)) return line;
  const std::int32_t cr = detail::NumberLineEnd(text, length, pos);
  if (cr >= 0 && BeginsCueLine(text, length, cr + 1, line)) return line;
  return CueLine{};
}

// Where the lines behind a cue's blank line (from begin, a line start) stop
// holding caption text, given the next cue's timing line at next: in front of
// that cue's number, which is the units before the timing line on its line,
// or else the line before it when that is a cue number.
std::int32_t CaptionEndBeforeCue(const char16_t* text, std::int32_t begin, std::int32_t next) {
  std::int32_t p = next;
  if (p > begin && text[p - 1] != kCr) {
    while (p > begin && text[p - 1] != kCr) --p;
    return p;
  }
  if (p == begin) return p;
  --p;  // the CR that ends the line before the timing line
  // Most numbers are bare digits, found by this first look.
  while (p > begin && IsAsciiDigit(text[p - 1])) --p;
  if (p < next - 1 && (p == begin || text[p - 1] == kCr)) return p;
  while (p > begin && text[p - 1] != kCr) --p;
  return detail::NumberLineEnd(text, next, p) == next - 1 ? p : next;
}

// Hands out the lines from begin up to end that are not blank, without
// their CRs.
template <class Out>
void WriteNonBlankLines(const char16_t* text, std::int32_t begin, std::int32_t end, Out& out) {
  std::int32_t p = begin;
  while (p < end) {
    const std::int32_t lineEnd = FindCr(text, p, end);
    if (detail::SkipBlankUnits(text, lineEnd, p) < lineEnd) {
      out.Line(text + p, static_cast<std::size_t>(lineEnd - p));
    }
    p = lineEnd + 1;
  }
}

// Hands out the cue's timing line, which runs lineLength units from line.at:
// as it stands, or with its times read again and written in the strict form.
// strict is kept from one cue to the next, so that a text of loose lines does
// not allocate for each.
template <class Out>
void WriteCueLine(const char16_t* text, std::int32_t length, const CueLine& line,
                  std::int32_t lineLength, std::u16string& strict, Out& out) {
  if (!line.loose) {
    out.Head({text + line.at, static_cast<std::size_t>(lineLength)});
    return;
  }
  strict.clear();
  detail::AppendStrictTimes(text, detail::ReadLooseTimes(text, length, line.at), strict);
  strict.append(text + line.timesEnd,
                static_cast<std::size_t>(line.at + lineLength - line.timesEnd));
  out.Head(strict);
}

// Where the caption of the cue whose timing line is line (lineLength units
// long) begins: behind the line and the blank lines after it.
std::int32_t CaptionStart(const char16_t* text, std::int32_t length, const CueLine& line,
                          std::int32_t lineLength) {
  std::int32_t pos = line.at + lineLength;
  // Blank lines between a timing line and its text are dropped.
  while (pos < length && detail::IsBlankUnit(text[pos])) {
    const std::int32_t blankEnd = detail::BlankLineEnd(text, length, pos);
    if (blankEnd < 0) break;
    pos = blankEnd;
  }
  return pos;
}

// The first cue from the timing line first on that has caption text, or one
// whose at is kNotFound. A cue without text is never written, so a file of
// such cues starts no output.
CueLine FirstCueWithText(const char16_t* text, std::int32_t length, CueLine line) {
  while (line.at >= 0) {
    const std::int32_t pos = CaptionStart(text, length, line, CueLineLength(text, length, line));
    if (pos == length) return CueLine{};
    const CueLine next = NextCueInsteadOfCaption(text, length, pos);
    if (next.at < 0) return line;
    line = next;
  }
  return line;
}

// Walks the cues from the timing line first on, handing each to out as it
// is found: its timing line (Head), then its caption in one of three forms
// (Caption, LastCaption, or SplitCaption, Line..., EndCaption). A cue without caption text
// shows nothing and may stop the cues behind it in some players: it is left
// out and takes no number. Each cue consumes at least the shortest loose
// times of a text of at most INT32_MAX units, so the counter cannot
// overflow.
template <class Out>
std::int32_t WalkCues(const char16_t* text, std::int32_t length, CueLine first, Out& out) {
  std::int32_t cues = 0;
  std::u16string strict;
  CueLine line = first;
  while (line.at >= 0) {
    const CueLine cue = line;
    // A timing line cut short by the end of the text runs to that end; such
    // a line is always a cue without caption.
    const std::int32_t lineLength = CueLineLength(text, length, cue);
    const std::int32_t pos = CaptionStart(text, length, cue, lineLength);

    // A cue without caption ends at once, so that the next cue is not taken
    // in as its text.
    line = NextCueInsteadOfCaption(text, length, pos);
    if (line.at >= 0) continue;

    const std::int32_t blank = CSrtRewriter::FindBlankLine(text, length, pos);
    if (blank < 0) {
      // The last cue takes the rest of the text, if there is any, and is
      // closed with a blank line of its own.
      if (pos == length) break;
      ++cues;
      WriteCueLine(text, length, cue, lineLength, strict, out);
      out.LastCaption(text + pos, static_cast<std::size_t>(length - pos));
      break;
    }
    ++cues;
    WriteCueLine(text, length, cue, lineLength, strict, out);
    // The next cue is looked for behind the blank line only, so a timing
    // line inside a caption stays part of it. A caption may hold an empty
    // line: the lines behind it up to the next cue's number belong to the
    // same cue and are kept rather than dropped as stray text; the blank
    // lines go, so that no cue of the output holds one.
    const std::int32_t caption = pos;
    const std::int32_t begin =
        text[blank + 1] == kCr ? blank + 2 : detail::BlankLineEnd(text, length, blank + 1);
    line = FindCueLine(text, length, begin);
    const std::int32_t captionEnd = line.at < 0 ? length
                                    : line.numberAt >= 0
                                        ? line.numberAt
                                        : CaptionEndBeforeCue(text, begin, line.at);
    if (captionEnd == begin && text[blank + 1] == kCr) {
      // Nothing to keep behind an empty line, as in most cues: the caption
      // and the empty line that closes the cue go out in one piece.
      out.Caption(text + caption, static_cast<std::size_t>(begin - caption));
    } else {
      out.SplitCaption(text + caption, static_cast<std::size_t>(blank + 1 - caption));
      WriteNonBlankLines(text, begin, captionEnd, out);
      out.EndCaption();
    }
  }
  return cues;
}

// The walk written as the rewrite's text: each cue its number, its timing
// line, its caption lines each closed by a CR, and one more CR.
class RewriteOut {
 public:
  explicit RewriteOut(ITextSink& out) : m_out(out), m_heads(out) {}

  // line: the timing line with its CR.
  void Head(std::u16string_view line) { m_heads.WriteHead(line); }
  // The caption, its CR and the empty line that closes the cue.
  void Caption(const char16_t* units, std::size_t count) { m_out.Append(units, count); }
  // The rest of the text, which may lack its last CR.
  void LastCaption(const char16_t* units, std::size_t count) {
    m_out.Append(units, count);
    if (units[count - 1] != kCr) m_out.Append(&kCr, 1);
    m_out.Append(&kCr, 1);
  }
  // The caption's first lines, up to and with the CR of the last.
  void SplitCaption(const char16_t* units, std::size_t count) { m_out.Append(units, count); }
  // One more caption line, without its CR.
  void Line(const char16_t* units, std::size_t count) {
    m_out.Append(units, count);
    m_out.Append(&kCr, 1);
  }
  void EndCaption() { m_out.Append(&kCr, 1); }

 private:
  ITextSink& m_out;
  SubRipCueWriter m_heads;
};

// The walk handed over as cues, one Cue reused for all: the times read from
// the timing line already found, the caption as it stands in the text.
class CueOut {
 public:
  explicit CueOut(const std::function<void(Cue&)>& each) : m_each(each) {}

  void Head(std::u16string_view line) {
    line.remove_suffix(1);  // its CR
    detail::ReadStrictTimingLine(line, m_cue);
  }
  void Caption(const char16_t* units, std::size_t count) {
    m_cue.text.assign(units, count - 2);
    m_each(m_cue);
  }
  void LastCaption(const char16_t* units, std::size_t count) {
    m_cue.text.assign(units, units[count - 1] == kCr ? count - 1 : count);
    m_each(m_cue);
  }
  void SplitCaption(const char16_t* units, std::size_t count) {
    m_cue.text.assign(units, count - 1);
  }
  void Line(const char16_t* units, std::size_t count) {
    m_cue.text += kCr;
    m_cue.text.append(units, count);
  }
  void EndCaption() { m_each(m_cue); }

 private:
  const std::function<void(Cue&)>& m_each;
  Cue m_cue;
};

// The walk written under the run's choices: each cue handed on as it stands
// in the text where its caption and the empty line that closes it are one
// piece, joined in storage reused from one cue to the next where not.
class ChoicesOut {
 public:
  explicit ChoicesOut(SrtChoiceWriter& writer) : m_writer(writer) {}

  // line: the timing line with its CR; it lasts until the caption is done.
  void Head(std::u16string_view line) { m_line = line; }
  void Caption(const char16_t* units, std::size_t count) { m_writer.Write(m_line, {units, count}); }
  void LastCaption(const char16_t* units, std::size_t count) {
    m_cue.assign(units, units[count - 1] == kCr ? count - 1 : count);
    EndCaption();
  }
  void SplitCaption(const char16_t* units, std::size_t count) { m_cue.assign(units, count - 1); }
  void Line(const char16_t* units, std::size_t count) {
    m_cue += kCr;
    m_cue.append(units, count);
  }
  void EndCaption() {
    m_cue.append(kBlockEnd, 2);
    m_writer.Write(m_line, m_cue);
  }

 private:
  static constexpr char16_t kBlockEnd[] = {kCr, kCr};

  SrtChoiceWriter& m_writer;
  std::u16string_view m_line;
  std::u16string m_cue;
};

std::int32_t WriteCues(const char16_t* text, std::int32_t length, CueLine first, ITextSink& out) {
  RewriteOut rewrite(out);
  return WalkCues(text, length, first, rewrite);
}

}  // namespace

int CSrtRewriter::Rewrite(std::u16string_view path, IFileSystem& fs) noexcept {
  return RewriteFile(path, fs).Succeeded() ? 1 : 0;
}

FileOutcome CSrtRewriter::RewriteFile(std::u16string_view path, IFileSystem& fs,
                                      const OutputChoices& choices) noexcept {
  constexpr FileOutcome::Conversion kRewrite = FileOutcome::Conversion::kRewriteSrt;
  try {
    CTextBuffer input;
    if (const FileError error = input.LoadFile(path, fs)) {
      return FileOutcome::ReadFailed(kRewrite, error);
    }
    const char16_t* text = input.m_pszText != nullptr ? input.m_pszText : u"";
    const std::int32_t length = input.m_nLength;

    // No output is started for a file without a cue that has text.
    const CueLine first = FirstCueWithText(text, length, FindFirstCueLine(text, length, 0));
    if (first.at < 0) return FileOutcome::NoCue();

    // With a reference, the file's cues are first laid over it; a file it
    // refuses writes nothing.
    std::optional<timing::SyncResult> sync;
    if (choices.timing.syncTo != nullptr) {
      std::vector<timing::TimeSpan> spans;
      ForEachRewrittenCue(text, length, [&spans](const Cue& cue) {
        if (!cue.text.empty()) spans.push_back(SpanOf(cue));
      });
      sync = SyncSpans(spans, choices.timing);
      if (sync->status == timing::SyncStatus::kOutOfMemory)
        return FileOutcome::OutOfMemory(kRewrite);
      if (sync->status != timing::SyncStatus::kMatched) {
        return FileOutcome::SyncRefused(kRewrite, std::move(*sync));
      }
    }
    const timing::PiecewiseTiming* found = sync ? &sync->timing : nullptr;

    std::u16string output = OutputPath(path, choices.format);
    std::int32_t cues = 0;
    TextFileResult result;
    // A merge is of SAMI classes: it leaves a SubRip file's cues as they are.
    if (!ChangesCues(choices) && choices.format == OutputFormat::kSubRip) {
      // The rewrite streamed as it is written, in the encoding asked.
      result = WriteTextFile(output, fs, choices.encoding,
                             [&](ITextSink& sink) { cues = WriteCues(text, length, first, sink); });
    } else {
      // Each cue takes the run's steps and is written in the format asked;
      // when none is left, nothing is written.
      const auto compose = [&](ITextSink& sink) {
        SrtChoiceWriter writer(sink, choices, found);
        ChoicesOut walk(writer);
        WalkCues(text, length, first, walk);
        cues = writer.Written();
        return cues > 0;
      };
      // A name other than the rewrite's own is one users give their files.
      result = choices.format == OutputFormat::kSubRip
                   ? WriteTextFileUnlessDropped(output, fs, choices.encoding, compose)
                   : WriteTextFileIfOurs(output, fs, choices.encoding, compose, choices.replace);
    }
    if (result.discarded) return FileOutcome::NoCue();
    if (result.unencodable) {
      return FileOutcome::Unencodable(kRewrite, std::move(output), result.unencodable.character,
                                      result.unencodable.line);
    }
    if (result.error) {
      FileOutcome failed = FileOutcome::WriteFailed(kRewrite, output, result.error);
      if (result.error.kind == FileError::Kind::kNotReplaced) {
        failed.notReplaced.push_back(std::move(output));
      }
      return failed;
    }
    FileOutcome written = FileOutcome::Written(kRewrite, cues);
    written.sync = std::move(sync);
    return written;
  } catch (const std::bad_alloc&) {
    return FileOutcome::OutOfMemory(kRewrite);
  }
}

std::u16string CSrtRewriter::OutputPath(std::u16string_view path, OutputFormat format) {
  if (format == OutputFormat::kSubRip) return OutputPath(path);
  constexpr std::u16string_view kSuffix = u".srt";
  if (EndsWithIgnoreAsciiCase(path, kSuffix)) path.remove_suffix(kSuffix.size());
  std::u16string output(path);
  output += OutputSuffix(format);
  return output;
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
    return WriteCues(text, length, FindFirstCueLine(text, length, 0), out);
  } catch (const std::bad_alloc&) {
    return kRewriteFailed;
  }
}

std::int32_t CSrtRewriter::ForEachCue(const char16_t* text, std::int32_t length,
                                      const std::function<void(Cue&)>& each) {
  CueOut cues(each);
  return WalkCues(text, length, FindFirstCueLine(text, length, 0), cues);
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
  return FindFirstCueLine(text, length, start).at;
}

std::int32_t CSrtRewriter::FindBlankLine(const char16_t* text, std::int32_t length,
                                         std::int32_t start) noexcept {
  const std::int32_t last = length - 1;
  std::int32_t p = start;
  while (p < last) {
    p = FindCr(text, p, last);
    if (p == last) break;
    // Nearly every line begins with a unit that decides it.
    const char16_t next = text[p + 1];
    if (next == kCr) return p;
    if (!detail::IsBlankUnit(next)) {
      p += 2;
      continue;
    }
    const std::int32_t visible = detail::SkipBlankUnits(text, length, p + 2);
    if (visible == length || text[visible] == kCr) return p;
    // The line behind this CR shows the unit at visible, so no blank line
    // begins before the next CR.
    p = visible + 1;
  }
  return kNotFound;
}

}  // namespace carvelin
