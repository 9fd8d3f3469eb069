/*
 * Speech frames extend one open span until a gap reaches mergeGapMs; Close then keeps or drops it,
 * and Finish restarts time at zero.
 */
#include "speech/SpanSmoother.h"

#include <utility>

namespace carvelin::speech {

void SpanSmoother::Push(bool speech) {
  const std::int64_t start = m_frame * kFrameMs;
  ++m_frame;
  if (!speech) return;
  // The comparison is strict: with the default, a 300 ms gap starts a new span.
  if (m_open && start - m_current.end < m_options.mergeGapMs) {
    m_current.end = start + kFrameMs;
    return;
  }
  Close();
  m_current = {start, start + kFrameMs};
  m_open = true;
}

void SpanSmoother::Close() {
  if (m_open && m_current.end - m_current.start >= m_options.minSpanMs) {
    m_spans.push_back(m_current);
  }
  m_open = false;
}

std::vector<SpeechSpan> SpanSmoother::Finish() {
  Close();
  m_frame = 0;
  return std::exchange(m_spans, {});
}

}  // namespace carvelin::speech
