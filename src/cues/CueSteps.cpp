/*
 * Retimes a cue, then reduces it to plain text, in place. A false result tells the caller to drop
 * the cue. The writer fills one of its two optionals at construction, and each Write follows that
 * choice.
 */
#include "cues/CueSteps.h"

#include <string>

#include "cues/CueTiming.h"
#include "cues/PlainText.h"

namespace carvelin {

bool ChangesCues(const OutputChoices& choices) noexcept {
  return choices.plain || choices.timing.Active();
}

bool ApplyCueSteps(Cue& cue, const OutputChoices& choices, std::u16string& scratch,
                   const timing::PiecewiseTiming* sync) {
  if (choices.timing.Active() && !RetimeCue(cue, choices.timing, sync)) return false;
  // Most captions hold no tag: they are left as they are, not copied.
  if (choices.plain && !IsPlainCaption(cue.text)) {
    scratch.clear();
    AppendPlainCaption(cue.text, scratch);
    // The swap leaves the old text's storage in scratch for the next cue.
    cue.text.swap(scratch);
  }
  return !cue.text.empty();
}

CueFormatWriter::CueFormatWriter(ITextSink& out, OutputFormat format) {
  if (format == OutputFormat::kWebVtt) {
    m_webVtt.emplace(out);
  } else {
    m_subRip.emplace(out);
  }
}

void CueFormatWriter::Write(const Cue& cue) {
  if (m_webVtt) {
    m_webVtt->Write(cue);
  } else {
    m_subRip->Write(cue);
    m_wroteAny = m_wroteAny || !cue.text.empty();
  }
}

}  // namespace carvelin
