#include "srt/SrtChoiceWriter.h"

#include <algorithm>

#include "cues/CueTiming.h"
#include "srt/SrtCues.h"
#include "text/WordScan.h"

namespace carvelin {

namespace {

constexpr char16_t kCr = u'\r';
constexpr char16_t kBlockEnd[] = {kCr, kCr};

// Where the second time begins in a strict timing line with two-digit
// hours, "00:01:02,345 --> 00:01:04,000", and how long each time is.
constexpr std::size_t kEndAt = 17;
constexpr std::size_t kTimeLength = 12;
constexpr std::size_t kTimesLength = kEndAt + kTimeLength;

// True when the two times of a strict timing line have two-digit hours and
// minutes and seconds below 60: WebVTT writes such times with the digits
// they have, and their order is that of their spellings.
bool HasTimesInRange(std::u16string_view line) {
  const auto inRange = [&](std::size_t at) {
    return line[at + 2] == u':' && line[at + 3] < u'6' && line[at + 6] < u'6';
  };
  return line.size() >= kTimesLength && inRange(0) && inRange(kEndAt);
}

// True when the steps of plain text and WebVTT's text rules may change
// caption, a caption of the rewrite: they act only on lines that hold one
// of these units or show nothing, and no line of such a caption is blank.
// One pass over it, for both.
bool MayChange(std::u16string_view caption) {
  const char16_t* const end = caption.data() + caption.size();
  return detail::FindAnyUnit(caption.data(), end, u'<', u'>', u'{') != end;
}

}  // namespace

SrtChoiceWriter::SrtChoiceWriter(ITextSink& out, const OutputChoices& choices,
                                 const timing::PiecewiseTiming* sync)
    : m_out(out), m_choices(choices), m_sync(sync) {
  if (choices.format == OutputFormat::kWebVtt) {
    m_webVtt.emplace(out);
  } else {
    m_subRip.emplace(out);
  }
}

void SrtChoiceWriter::ReadTimes(std::u16string_view line) {
  line.remove_suffix(1);  // its CR
  detail::ReadStrictTimingLine(line, m_cue);
}

void SrtChoiceWriter::Write(std::u16string_view line, std::u16string_view cue) {
  const std::u16string_view caption = cue.substr(0, cue.size() - 2);
  std::u16string_view shown = caption;
  if ((m_choices.plain || m_webVtt) && MayChange(caption)) {
    shown = OutputCaption(caption, m_choices.plain, m_choices.format, m_scratch);
  }
  if (shown.empty()) return;
  const bool retimed = m_choices.timing.Active();
  if (retimed) {
    ReadTimes(line);
    if (!RetimeCue(m_cue, m_choices.timing, m_sync)) return;
  }
  if (!WriteHead(line, retimed)) return;
  // A caption the steps leave as it is goes out with its closing line ends
  // in one piece.
  if (shown.data() == caption.data()) {
    m_out.Append(cue);
  } else {
    m_out.Append(shown);
    m_out.Append(kBlockEnd, 2);
  }
  ++m_written;
}

bool SrtChoiceWriter::WriteHead(std::u16string_view line, bool retimed) {
  if (m_subRip) {
    // Unmoved times are written as the line spells them.
    if (retimed) {
      m_subRip->WriteHead(m_cue.start, m_cue.end, m_cue.timingTail);
    } else {
      m_subRip->WriteHead(line);
    }
    return true;
  }
  if (!retimed && HasTimesInRange(line)) {
    // The line's own digits, with WebVTT's period before the milliseconds;
    // whatever follows the end time is left out.
    if (line.substr(0, kTimeLength) >= line.substr(kEndAt, kTimeLength)) return false;
    char16_t times[kTimesLength];
    std::copy_n(line.begin(), kTimesLength, times);
    times[8] = u'.';
    times[kEndAt + 8] = u'.';
    m_webVtt->WriteHead({times, kTimesLength});
    return true;
  }
  if (!retimed) ReadTimes(line);
  if (m_cue.end <= m_cue.start) return false;
  char16_t times[kWebVttTimesRoom];
  const char16_t* const end = WriteWebVttTimes(times, m_cue.start, m_cue.end);
  m_webVtt->WriteHead({times, static_cast<std::size_t>(end - times)});
  return true;
}

}  // namespace carvelin
