#include "srt/SrtRewriter.h"

#include <memory>

#include "platform/PathRules.h"
#include "textfile/TextBuffer.h"
#include "textfile/Utf8Writer.h"
#include "textfile/WideString.h"

namespace carvelin {

namespace {

constexpr char16_t kCr = u'\r';

// The two times, 'd' standing for any ASCII digit.
constexpr std::u16string_view kTimesTemplate = u"dd:dd:dd,ddd --> dd:dd:dd,ddd";
static_assert(kTimesTemplate.size() == CSrtRewriter::kTimesLength);

// True when the kTimesLength units from units on are two times. Gives up at
// the first unit that does not fit, so that most positions cost one look.
bool StartsWithTimes(const char16_t* units) {
  for (std::size_t i = 0; i < kTimesTemplate.size(); ++i) {
    const char16_t expected = kTimesTemplate[i];
    if (expected == u'd' ? !IsAsciiDigit(units[i]) : units[i] != expected) return false;
  }
  return true;
}

// True when the unit behind the two times lets the line go on to its CR.
bool ContinuesLine(char16_t u) { return u == u' ' || u == u'\t'; }

// Writes the cues from the timing line at first on. Each cue consumes at
// least kTimingLineLength units of a text of at most INT32_MAX units, so the
// counter cannot overflow.
std::int32_t WriteCues(const char16_t* text, std::int32_t length, std::int32_t first,
                       ITextSink& out) {
  std::int32_t cues = 0;
  std::int32_t pos = first;
  while (pos >= 0) {
    ++cues;
    char16_t number[20];
    const char16_t* numberEnd = WriteDecimal(number, static_cast<std::uint64_t>(cues));
    out.Append(number, static_cast<std::size_t>(numberEnd - number));
    out.Append(&kCr, 1);

    const std::int32_t lineLength = CSrtRewriter::IsTimingLine(text + pos, length - pos);
    out.Append(text + pos, static_cast<std::size_t>(lineLength));
    pos += lineLength;
    // Blank lines between a timing line and its text are dropped.
    while (pos < length && text[pos] == kCr) ++pos;

    const std::int32_t blank = CSrtRewriter::FindBlankLine(text, length, pos);
    if (blank < 0) {
      // The last cue takes the rest of the text and is closed with a blank
      // line of its own. With nothing behind the timing line, the last unit
      // of the text is still a CR: the timing line's or one skipped above.
      out.Append(text + pos, static_cast<std::size_t>(length - pos));
      if (text[length - 1] != kCr) out.Append(&kCr, 1);
      out.Append(&kCr, 1);
      break;
    }
    out.Append(text + pos, static_cast<std::size_t>(blank + 2 - pos));
    // The next cue is looked for behind the blank line only, so a timing
    // line inside a caption stays part of it.
    pos = CSrtRewriter::FindTimingLine(text, length, blank + 2);
  }
  return cues;
}

}  // namespace

int CSrtRewriter::Rewrite(std::u16string_view path, IFileSystem& fs) noexcept {
  try {
    CTextBuffer input;
    if (input.Load(PathFromText(path), fs) == 0) return 0;
    const char16_t* text = input.m_pszText;
    const std::int32_t length = input.m_nLength;

    // No output is started for a file without a cue.
    const std::int32_t first = FindTimingLine(text, length, 0);
    if (first < 0) return 0;

    const std::unique_ptr<IOutputFile> file = fs.CreateReplacing(PathFromText(OutputPath(path)));
    if (!file) return 0;
    Utf8Writer writer(*file);
    WriteCues(text, length, first, writer);
    if (!writer.Finish()) return 0;
    return file->Commit() ? 1 : 0;
  } catch (...) {
    // Out of memory; the output file, if started, is discarded unwritten.
    return 0;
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
  std::int32_t p = start;
  while (p < length - 1) {
    // When the unit at p + 1 is no CR, neither p nor p + 1 begins a blank
    // line: two units are done with one look.
    if (text[p + 1] != kCr) {
      p += 2;
    } else if (text[p] == kCr) {
      return p;
    } else {
      ++p;
    }
  }
  return kNotFound;
}

}  // namespace carvelin
