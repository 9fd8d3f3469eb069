// A SubRip file's cues written under the run's output choices as the
// rewrite's walk finds them, with no copy of a cue: the caption goes out as
// it stands unless a step changes it, and the timing line's times are read
// only when a timing step moves them or WebVTT cannot take their digits as
// they stand.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "cues/Cue.h"
#include "cues/CueSteps.h"
#include "cues/CueWriters.h"
#include "textfile/OutputChoices.h"
#include "textfile/SubRipCueWriter.h"
#include "textfile/TextSink.h"
#include "timing/Retime.h"

namespace carvelin {

class SrtChoiceWriter {
 public:
  // Writes to out in the format of choices (WebVTT's header at once), each
  // cue after the steps of choices and sync, the timing a sync found for
  // the input (null when the run has none), as ApplyCueSteps takes them.
  // out, choices and sync must outlive the writer. Throws what out throws.
  SrtChoiceWriter(ITextSink& out, const OutputChoices& choices,
                  const timing::PiecewiseTiming* sync);

  // Writes the cue of line, a timing line in the strict form with its CR,
  // and cue, its caption followed by the CR that ends it and the empty line
  // that closes the cue: the caption's lines are separated by single CRs and
  // none of them is blank (as the rewrite's walk hands them on). Unless the
  // steps or the format leave the cue out. Throws what out throws, and
  // std::bad_alloc.
  void Write(std::u16string_view line, std::u16string_view cue);

  // The cues written so far.
  std::int32_t Written() const noexcept { return m_written; }

 private:
  // Reads the times and the tail of line into m_cue.
  void ReadTimes(std::u16string_view line);
  // Writes the head of the cue of line in the format asked, from its times
  // in m_cue when retimed; false when the format leaves the cue out.
  bool WriteHead(std::u16string_view line, bool retimed);

  ITextSink& m_out;
  const OutputChoices& m_choices;
  const timing::PiecewiseTiming* m_sync;
  std::optional<SubRipCueWriter> m_subRip;
  std::optional<WebVttWriter> m_webVtt;
  // The times (and tail) of the cue at hand, when they are read.
  Cue m_cue;
  CaptionScratch m_scratch;
  std::int32_t m_written = 0;
};

}  // namespace carvelin
