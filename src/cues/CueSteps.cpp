#include "cues/CueSteps.h"

#include <algorithm>
#include <string>

#include "cues/PlainText.h"

namespace carvelin {

namespace {

// The timing step: the times a run's timing choices give. No such choice
// yet, so every cue keeps its times.
void Retime(Cue&, const OutputChoices&) {}

}  // namespace

bool ApplyCueSteps(Cue& cue, const OutputChoices& choices) {
  Retime(cue, choices);
  if (choices.plain) {
    std::u16string plain;
    AppendPlainCaption(cue.text, plain);
    cue.text = std::move(plain);
  }
  return !cue.text.empty();
}

void ApplyCueSteps(CueList& cues, const OutputChoices& choices) {
  std::erase_if(cues, [&choices](Cue& cue) { return !ApplyCueSteps(cue, choices); });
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
