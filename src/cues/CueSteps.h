// The steps an output's cues take after they are composed (SAMI) or
// rewritten (SubRip) and merged, in the order every output takes them:
// timing, then plain text, then the writer of the format asked.
#pragma once

#include <optional>
#include <string>

#include "cues/Cue.h"
#include "cues/CueWriters.h"
#include "textfile/OutputChoices.h"
#include "textfile/TextSink.h"
#include "timing/Retime.h"

namespace carvelin {

// True when a step may change a cue: without one, each cue is written as
// it comes.
bool ChangesCues(const OutputChoices& choices) noexcept;

// The steps on one cue, for an output made cue by cue; scratch is storage
// reused from one cue to the next, sync the timing a sync found for its
// input (null when the run has no reference). Returns false when the cue is
// left out (it ends at or before 0 once moved, or no text remains). May
// throw std::bad_alloc.
bool ApplyCueSteps(Cue& cue, const OutputChoices& choices, std::u16string& scratch,
                   const timing::PiecewiseTiming* sync = nullptr);

// Writes cues one at a time in the format choices ask for.
class CueFormatWriter {
 public:
  // Writes to out, which must outlive the writer (WebVTT's header at once).
  // Throws what out throws.
  CueFormatWriter(ITextSink& out, OutputFormat format);
  // Writes cue, unless the format leaves it out. Throws what out throws.
  void Write(const Cue& cue);
  // True once a cue was written.
  bool WroteAny() const noexcept { return m_wroteAny || (m_webVtt && m_webVtt->Written() > 0); }

 private:
  std::optional<SubRipWriter> m_subRip;
  std::optional<WebVttWriter> m_webVtt;
  bool m_wroteAny = false;
};

}  // namespace carvelin
