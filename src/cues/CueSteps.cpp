#include "cues/CueSteps.h"

#include <algorithm>
#include <string>

#include "cues/CueTiming.h"
#include "cues/PlainText.h"

namespace carvelin {

bool ApplyCueSteps(Cue& cue, const OutputChoices& choices, const timing::PiecewiseTiming* sync) {
  if (choices.timing.Active() && !RetimeCue(cue, choices.timing, sync)) return false;
  if (choices.plain) {
    std::u16string plain;
    AppendPlainCaption(cue.text, plain);
    cue.text = std::move(plain);
  }
  return !cue.text.empty();
}

void ApplyCueSteps(CueList& cues, const OutputChoices& choices,
                   const timing::PiecewiseTiming* sync) {
  std::erase_if(cues, [&choices, sync](Cue& cue) { return !ApplyCueSteps(cue, choices, sync); });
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
  }
}

void WriteCuesAs(const CueList& cues, OutputFormat format, ITextSink& out) {
  CueFormatWriter writer(out, format);
  for (const Cue& cue : cues) writer.Write(cue);
}

}  // namespace carvelin
