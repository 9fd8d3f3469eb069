// The SubRip rewrite from input bytes to output bytes: an output is written
// exactly when a cue with caption text is found, and the outcome counts
// them; it begins with the byte-order mark, is well-formed UTF-8 with CR LF
// line ends, ends in a blank line, numbers its cues 1..n each with a timing
// line in the strict form and caption text, shows no caption line that looks
// blank; the rewrite's cues as values write the same text; rewriting the
// output gives the same file again; and under the output choices (plain
// text, WebVTT, a shift, together) the rewrite writes what the cues as
// values write after the same steps.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzChecks.h"
#include "cues/CueSteps.h"
#include "cues/CueWriters.h"
#include "srt/SrtCues.h"
#include "srt/SrtRewriter.h"
#include "support/MemoryFileSystem.h"
#include "text/CharRules.h"
#include "textfile/TextBuffer.h"
#include "textfile/TextFileWriter.h"
#include "textfile/TextSink.h"

namespace {

using carvelin::CSrtRewriter;
using carvelin::fuzz::Require;

bool IsDigit(char16_t u) { return u >= u'0' && u <= u'9'; }

// The length of the two times that the units begin with, in the form every
// output has: hh:mm:ss,mmm --> hh:mm:ss,mmm, where the hours have two digits,
// or more without a leading zero. 0 when they begin otherwise.
std::size_t TimesLength(std::u16string_view units) {
  const auto digits = [&](std::size_t at) {
    std::size_t end = at;
    while (end < units.size() && IsDigit(units[end])) ++end;
    return end - at;
  };
  std::size_t p = 0;
  for (int time = 0; time < 2; ++time) {
    const std::size_t hours = digits(p);
    if (hours < 2 || (hours > 2 && units[p] == u'0')) return 0;
    p += hours;
    constexpr std::u16string_view kRest = u":dd:dd,ddd";
    if (units.size() - p < kRest.size()) return 0;
    for (const char16_t t : kRest) {
      if (t == u'd' ? !IsDigit(units[p]) : units[p] != t) return 0;
      ++p;
    }
    if (time == 0) {
      if (units.substr(p, 5) != u" --> ") return 0;
      p += 5;
    }
  }
  return p;
}

// True when a caption line holds only white space and control units, which
// no output may show.
bool LooksBlank(std::u16string_view line) {
  for (const char16_t u : line) {
    if (u > 0x20 && u != 0x7F && !carvelin::IsWhiteSpace(u)) return false;
  }
  return true;
}

// Checks that the rewritten text is cues numbered 1..n, each its number, CR,
// a timing line and a caption without blank line, closed by a blank line.
// Returns n.
std::int32_t RequireNumberedCues(std::u16string_view text) {
  std::int32_t cues = 0;
  while (!text.empty()) {
    const std::size_t end = text.find(u"\r\r");
    Require(end != std::u16string_view::npos, "every cue ends in a blank line");
    std::u16string_view cue = text.substr(0, end);
    text.remove_prefix(end + 2);

    ++cues;
    std::u16string number;
    carvelin::AppendDecimal(number, static_cast<std::uint64_t>(cues));
    number += u'\r';
    Require(cue.substr(0, number.size()) == number, "cues are numbered 1..n");
    cue.remove_prefix(number.size());
    const std::size_t times = TimesLength(cue);
    Require(times > 0, "each number is followed by a timing line in the strict form");
    const char16_t behind = cue.size() > times ? cue[times] : u'\r';
    Require(behind == u'\r' || behind == u' ' || behind == u'\t',
            "the timing line ends or goes on after a blank");
    const std::size_t lineEnd = cue.find(u'\r');
    Require(lineEnd != std::u16string_view::npos, "every cue has caption text");
    for (std::u16string_view lines = cue.substr(lineEnd + 1); !lines.empty();) {
      const std::size_t lineLength = std::min(lines.find(u'\r'), lines.size());
      Require(!LooksBlank(lines.substr(0, lineLength)), "no caption line looks blank");
      lines.remove_prefix(std::min(lineLength + 1, lines.size()));
    }
  }
  return cues;
}

// Under each choice the rewrite, written cue by cue as its walk finds them,
// gives the bytes of the cues as values after the same steps, or writes
// nothing when they leave no cue.
void RequireChoicesWriteTheCuesAsValues(const std::string& input, const carvelin::CueList& cues) {
  carvelin::TimingChoices shift;
  shift.retimed = true;
  shift.shift = -1500;
  const carvelin::OutputChoices choices[] = {
      {.plain = true},
      {.format = carvelin::OutputFormat::kWebVtt},
      {.plain = true, .format = carvelin::OutputFormat::kWebVtt, .timing = shift},
  };
  for (const carvelin::OutputChoices& chosen : choices) {
    carvelin::CueList stepped = cues;
    carvelin::testing::MemoryFileSystem expected;
    bool wroteAny = false;
    const carvelin::TextFileResult result = carvelin::WriteTextFile(
        u"expected", expected, chosen.encoding, [&](carvelin::ITextSink& sink) {
          carvelin::CueFormatWriter writer(sink, chosen.format);
          std::u16string scratch;
          for (carvelin::Cue& cue : stepped) {
            if (carvelin::ApplyCueSteps(cue, chosen, scratch)) writer.Write(cue);
          }
          wroteAny = writer.WroteAny();
        });
    Require(result.Succeeded(), "the cues as values are written");

    carvelin::testing::MemoryFileSystem fs;
    fs.Put("in.srt", input);
    CSrtRewriter rewriter;
    const carvelin::FileOutcome outcome = rewriter.RewriteFile(u"in.srt", fs, chosen);
    const char* output =
        chosen.format == carvelin::OutputFormat::kWebVtt ? "in.vtt" : "in.UTF8.srt";
    Require(outcome.Succeeded() == wroteAny, "a choice writes exactly when a cue is left");
    Require(fs.Get(output) == (wroteAny ? expected.Get("expected") : std::nullopt),
            "a choice writes what the cues as values write after its steps");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > carvelin::fuzz::kMaxInputSize) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);

  carvelin::testing::MemoryFileSystem fs;
  fs.Put("in.srt", input);
  CSrtRewriter rewriter;
  const carvelin::FileOutcome outcome = rewriter.RewriteFile(u"in.srt", fs);
  const int result = outcome.Succeeded() ? 1 : 0;
  Require(outcome.Succeeded() || outcome.kind == carvelin::FileOutcome::Kind::kNoCue,
          "in memory a rewrite fails only for want of a cue");
  const std::optional<std::string> output = fs.Get("in.UTF8.srt");
  Require(result == 0 || result == 1, "the result is 1 or 0");
  Require(fs.Files().size() == (result == 1 ? 2u : 1u),
          "an output is written exactly when the rewrite succeeds");
  Require(fs.Get("in.srt") == input, "the input is unchanged");

  // The in-memory rewrite finds the same cues.
  carvelin::CTextBuffer loaded;
  std::int32_t cues = 0;
  if (loaded.LoadBytes(data, size) == 1) {
    carvelin::StringSink sink;
    cues = CSrtRewriter::RewriteText(loaded.m_pszText, loaded.m_nLength, sink);
    Require(cues == RequireNumberedCues(sink.Text()), "RewriteText counts the cues it writes");
    const carvelin::CueList values = carvelin::RewrittenCues(loaded.m_pszText, loaded.m_nLength);
    Require(values.size() == static_cast<std::size_t>(cues), "the rewrite's cues as values");
    carvelin::StringSink again;
    carvelin::WriteSubRip(values, again);
    Require(again.Text() == sink.Text(), "the cues as values write the rewrite's text");
    RequireChoicesWriteTheCuesAsValues(input, values);
    if (result == 1) {
      const std::string body = carvelin::CTextBuffer::EncodeUtf8(
          sink.Text().data(), static_cast<std::int32_t>(sink.Text().size()));
      Require(*output == std::string(carvelin::fuzz::kByteOrderMark) + body,
              "the file holds what RewriteText gives");
    }
  }
  Require((cues > 0) == (result == 1), "a file is rewritten exactly when it holds a cue");
  Require(outcome.count == (result == 1 ? cues : 0), "the outcome counts the cues written");
  if (result == 0) return 0;

  carvelin::fuzz::RequireWrittenText(*output);
  Require(carvelin::fuzz::EndsWith(*output, "\r\n\r\n"), "the output ends in a blank line");

  // Rewriting the output changes nothing.
  carvelin::testing::MemoryFileSystem again;
  again.Put("out.srt", *output);
  Require(rewriter.Rewrite(u"out.srt", again) == 1, "the output rewrites");
  Require(again.Get("out.UTF8.srt") == output, "rewriting the output gives the same file");
  return 0;
}
