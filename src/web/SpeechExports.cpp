// The speech detector for the page's sound tracks: the script decodes a
// film's sound track with the browser's own decoders, brings it to 16 kHz
// mono and hands it here in chunks; the spans come back as the native
// media input finds them, through the same detector and smoothing.
#include "web/SpeechExports.h"

#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "speech/SpanSmoother.h"
#include "speech/SpeechSpan.h"
#include "speech/VoiceActivity.h"

namespace {

struct SpeechRun {
  carvelin::speech::VoiceActivityDetector detector;
  carvelin::speech::SpanSmoother smoother;
  std::vector<float> input;         // the chunk the script fills
  std::vector<std::int32_t> spans;  // start, end in ms, once finished
  bool finished = false;
  void Take(std::span<const carvelin::speech::FrameDecision> frames) {
    for (const auto& f : frames) smoother.Push(f.speech);
  }
};

std::unique_ptr<SpeechRun>& TheRun() {
  static std::unique_ptr<SpeechRun> run;
  return run;
}

}  // namespace

namespace carvelin {

std::span<const std::int32_t> LastSpeechSpans() noexcept {
  const auto& run = TheRun();
  if (!run || !run->finished) return {};
  return run->spans;
}

}  // namespace carvelin

extern "C" {

// Starts a sound track afresh, dropping any run before. Returns where the
// script writes up to chunkSamples samples before each feed, or null when
// memory ran out.
EMSCRIPTEN_KEEPALIVE float* carvelin_speech_begin(int chunkSamples) {
  auto& run = TheRun();
  run.reset();
  try {
    run = std::make_unique<SpeechRun>();
    run->input.resize(static_cast<std::size_t>(chunkSamples > 0 ? chunkSamples : 1));
    return run->input.data();
  } catch (const std::bad_alloc&) {
    run.reset();
    return nullptr;
  }
}

// Marks the first count samples the script wrote (mono, 16 kHz, full scale
// ±1). Returns 0 when there is no run or memory ran out.
EMSCRIPTEN_KEEPALIVE int carvelin_speech_feed(int count) {
  auto& run = TheRun();
  if (!run || count < 0 || static_cast<std::size_t>(count) > run->input.size()) return 0;
  try {
    run->Take(run->detector.Push(
        std::span<const float>(run->input.data(), static_cast<std::size_t>(count))));
    return 1;
  } catch (const std::bad_alloc&) {
    run.reset();
    return 0;
  }
}

// Ends the track: the number of spans, whose start and end times (ms) lie
// in pairs at carvelin_speech_spans() until the next begin; -1 when there
// is no run or memory ran out.
EMSCRIPTEN_KEEPALIVE int carvelin_speech_end() {
  auto& run = TheRun();
  if (!run) return -1;
  try {
    run->Take(run->detector.Finish());
    const std::vector<carvelin::speech::SpeechSpan> spans = run->smoother.Finish();
    run->spans.clear();
    run->spans.reserve(spans.size() * 2);
    for (const auto& s : spans) {
      run->spans.push_back(static_cast<std::int32_t>(s.start));
      run->spans.push_back(static_cast<std::int32_t>(s.end));
    }
    run->input = {};
    run->finished = true;
    return static_cast<int>(spans.size());
  } catch (const std::bad_alloc&) {
    run.reset();
    return -1;
  }
}

EMSCRIPTEN_KEEPALIVE const std::int32_t* carvelin_speech_spans() {
  const auto& run = TheRun();
  return run ? run->spans.data() : nullptr;
}

}  // extern "C"
