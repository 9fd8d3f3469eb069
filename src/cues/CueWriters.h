// Cues written out as the text of a subtitle file: SubRip, laid out as every
// SubRip output of ours is, or WebVTT, which HTML5 video and some TVs take
// where they take no SubRip. The text goes to a sink with single CRs for
// line ends; the file's writer gives them the file's form.
#pragma once

#include <cstdint>
#include <string>

#include "cues/Cue.h"
#include "textfile/SubRipCueWriter.h"
#include "textfile/TextSink.h"

namespace carvelin {

// Writes cues one at a time as WriteSubRip does, for a caller that makes
// them one at a time.
class SubRipWriter {
 public:
  // Writes to out, which must outlive the writer.
  explicit SubRipWriter(ITextSink& out) : m_out(out), m_heads(out) {}
  // Writes cue, unless it has no text. Throws what out throws.
  void Write(const Cue& cue);

 private:
  ITextSink& m_out;
  SubRipCueWriter m_heads;
  std::u16string m_line;
};

// The units of WebVTT's two times with the arrow between them,
// "hh:mm:ss.mmm --> hh:mm:ss.mmm", at their longest.
constexpr std::size_t kWebVttTimesRoom = 2 * detail::kClockTimeRoom + 5;

// Writes start and end as WebVTT's two times with the arrow between them at
// out, which needs room for kWebVttTimesRoom units. Returns the position
// behind the last unit written.
char16_t* WriteWebVttTimes(char16_t* out, std::uint64_t start, std::uint64_t end) noexcept;

// text (lines separated by single CRs) as WebVTT cue text, by the rules of
// WriteWebVtt: text itself when they change nothing in it, else what they
// make of it, in scratch. Empty when no line is left. May throw
// std::bad_alloc.
std::u16string_view WebVttCaption(std::u16string_view text, std::u16string& scratch);

// Writes cues one at a time as WriteWebVtt does.
class WebVttWriter {
 public:
  // Writes the header to out, which must outlive the writer. Throws what out
  // throws.
  explicit WebVttWriter(ITextSink& out);
  // Writes cue, unless it is left out. Throws what out throws.
  void Write(const Cue& cue);
  // Writes the next cue's number, CR, times and CR, for a caller that
  // writes its text and closes it with CR CR itself: times as
  // WriteWebVttTimes writes them (the end after the start), the text as
  // WebVttCaption gives it (not empty). Throws what out throws.
  void WriteHead(std::u16string_view times);
  // The cues written so far.
  std::uint64_t Written() const noexcept { return m_number; }

 private:
  ITextSink& m_out;
  std::uint64_t m_number = 0;
  detail::CueNumbers m_numbers;
  std::u16string m_text;
};

// Writes each cue with text as its number from 1, CR, its timing line (the
// spelled times, or start and end as "hh:mm:ss,mmm --> hh:mm:ss,mmm", then
// the timing tail), CR, its text, CR, CR. A cue without text is left out
// and takes no number. Throws what out throws.
void WriteSubRip(const CueList& cues, ITextSink& out);

// Writes "WEBVTT", CR, CR, then each cue as its number from 1, CR,
// "hh:mm:ss.mmm --> hh:mm:ss.mmm" (start and end; nothing after the end
// time), CR, its lines each closed by CR, CR. In the text "<b>", "<i>",
// "<u>" and their end tags as they stand (lower case, no blanks) are kept,
// font tags are removed, every other "<" is written "&lt;" and "-->"
// "--&gt;", and lines that are then empty or blank go. A cue left with no
// line, or whose end is not after its start, is left out and takes no
// number. Throws what out throws.
void WriteWebVtt(const CueList& cues, ITextSink& out);

}  // namespace carvelin
