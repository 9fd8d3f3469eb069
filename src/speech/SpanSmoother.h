// Turns a detector's frame-by-frame decisions into speech spans: runs of
// speech frames closer than a gap become one span (the pauses between the
// words of one line), and a span shorter than the least a line lasts is
// dropped (a click, a door, one syllable-like note of music).
#pragma once

#include <cstdint>
#include <vector>

#include "speech/SpeechSpan.h"

namespace carvelin::speech {

struct SmoothingOptions {
  // Runs of speech with less silence than this between them are one span.
  std::int64_t mergeGapMs = 300;
  // A span shorter than this, once merged, is dropped: the shortest line
  // ("No.") lasts longer, while notes of music that pass the detector come
  // alone or in pairs of 100-150 ms.
  std::int64_t minSpanMs = 200;
};

class SpanSmoother {
 public:
  explicit SpanSmoother(SmoothingOptions options = {}) noexcept : m_options(options) {}

  // The decision for the next frame.
  void Push(bool speech);
  // Closes the last span; the spans found so far, in time order.
  std::vector<SpeechSpan> Finish();

 private:
  void Close();

  SmoothingOptions m_options;
  std::int64_t m_frame = 0;
  bool m_open = false;
  SpeechSpan m_current;
  std::vector<SpeechSpan> m_spans;
};

}  // namespace carvelin::speech
