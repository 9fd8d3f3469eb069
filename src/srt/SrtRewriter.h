// Rewrites a SubRip file as a clean, renumbered UTF-8 copy beside it.
// A cue is found by its timing line alone; its caption lines are kept
// exactly as they stand, and every caption line up to the next cue's number
// stays with its cue. A timing line is kept as it stands too, unless it is
// in one of the loose forms that players read (one-digit fields, a period
// for the comma, other blanks around the arrow): those are written in the
// strict form. Dropped are the input's own numbers, blank lines (lines that
// show nothing), whatever precedes the first timing line, and cues without
// caption text, which take no number.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "cues/Cue.h"
#include "platform/FileSystem.h"
#include "textfile/FileOutcome.h"
#include "textfile/OutputChoices.h"
#include "textfile/TextSink.h"

namespace carvelin {

class CSrtRewriter {
 public:
  // What FindTimingLine and FindBlankLine return when they find nothing.
  static constexpr std::int32_t kNotFound = -1;
  // What RewriteText returns when the sink could not take the text (memory
  // ran out).
  static constexpr std::int32_t kRewriteFailed = -1;
  // The units of the two times in the strict form,
  // "00:01:02,345 --> 00:01:04,000".
  static constexpr std::int32_t kTimesLength = 29;
  // The shortest timing line: the two times and its CR.
  static constexpr std::int32_t kTimingLineLength = kTimesLength + 1;

  // Rewrites the file at path (UTF-16 text, see PathToText) into
  // OutputPath(path). Returns 1 when at least one cue with caption text was
  // found and the output was written; 0 when the input cannot be loaded,
  // holds no such cue (nothing is written), or the output cannot be written
  // (then no output file is left). Never throws.
  [[nodiscard]] int Rewrite(std::u16string_view path,
                            IFileSystem& fs = SystemFileSystem()) noexcept;

  // Rewrite, telling what became of the file: kSucceeded with the number of
  // cues written, kReadFailed (the input could not be loaded, or memory ran
  // out), kNoCue (no cue with caption text; a file of fewer than 2 bytes
  // too), or kWriteFailed with
  // the output's path. Rewrite gives 1 exactly when this succeeds. Never
  // throws.
  // Under choices, the cues take the run's steps and are written in the
  // format and encoding asked; a file that the steps leave with no cue
  // fails as kNoCue and writes nothing, and an encoding that cannot hold a
  // character fails as kUnencodable.
  [[nodiscard]] FileOutcome RewriteFile(std::u16string_view path,
                                        IFileSystem& fs = SystemFileSystem(),
                                        const OutputChoices& choices = {}) noexcept;

  // The input's name with ".UTF8.srt" in place of a final ".srt" (any case),
  // or with ".UTF8.srt" appended when it has none. Never equal to path.
  static std::u16string OutputPath(std::u16string_view path);
  // The output's name in format: OutputPath for SubRip; else the input's
  // name with the format's suffix for a final ".srt" (any case), or with it
  // appended ("movie.srt" gives "movie.vtt").
  static std::u16string OutputPath(std::u16string_view path, OutputFormat format);

  // The cues of text (length units, every line end a single CR), renumbered
  // from 1, as Rewrite writes them: for each cue its number, CR, its timing
  // line in the strict form, its caption lines (none blank, each ending in
  // CR), one more CR; a cue without caption lines is left out. So every cue
  // ends in CR CR, and rewriting the result gives it back unchanged. Returns the number of cues
  // written, or kRewriteFailed when out threw (it then holds part of the text). Requires length >=
  // 0.
  [[nodiscard]] static std::int32_t RewriteText(const char16_t* text, std::int32_t length,
                                                ITextSink& out) noexcept;

  // The cues RewriteText writes, handed to each one at a time as the walk
  // finds them, in one Cue whose storage is reused and which each may change
  // (see ForEachRewrittenCue).
  // Returns the number of cues. Throws what each throws, and std::bad_alloc.
  static std::int32_t ForEachCue(const char16_t* text, std::int32_t length,
                                 const std::function<void(Cue&)>& each);

  // The length of the timing line in the strict form that begins at units,
  // its closing CR included, or 0 when none begins there. available is the
  // number of units that may be read from units on (the rest of the text). A
  // strict timing line is the two times, each hh:mm:ss,mmm with exactly two,
  // two, two and three digits, joined by " --> ", and then either the CR at
  // once, or a space or TAB and anything up to the next CR (trailing blanks,
  // position coordinates). Without a CR before the end of the text it is no
  // timing line.
  [[nodiscard]] static std::int32_t IsTimingLine(const char16_t* units,
                                                 std::int32_t available) noexcept;

  // The first position p >= start at which a cue's timing line begins, or
  // kNotFound: a strict one (IsTimingLine) anywhere, or, at the start of a
  // line only, one in a loose form: H:M:S<sep>mmm<b>--><b>H:M:S<sep>mmm with
  // H one or more digits, M and S one or two, <sep> a comma or a period, mmm
  // three digits and <b> any spaces or TABs, ended as a strict one is. At a
  // line start a loose form wins over a strict line further on in it.
  // Requires 0 <= start.
  [[nodiscard]] static std::int32_t FindTimingLine(const char16_t* text, std::int32_t length,
                                                   std::int32_t start) noexcept;

  // The first position p, start <= p < length - 1, that holds a CR followed
  // by a blank line, or kNotFound. A blank line shows nothing: up to its CR,
  // or to the end of the text, it holds only white space and control units
  // (the empty line, a line of spaces or TABs, the DOS end-of-file mark).
  // Requires 0 <= start.
  [[nodiscard]] static std::int32_t FindBlankLine(const char16_t* text, std::int32_t length,
                                                  std::int32_t start) noexcept;
};

}  // namespace carvelin
