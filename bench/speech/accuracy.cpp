// The detector's accuracy on the films carvelin-make-films makes, beside
// WebRTC's voice detection (through its audio processing module's public
// interface, on the same decoded samples), with the same smoothing:
//
//   carvelin-speech-accuracy FILMSDIR
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FilmTruth.h"
#include "media/SoundTrack.h"
#include "speech/SpanSmoother.h"
#include "speech/VoiceActivity.h"
#include "webrtc/modules/audio_processing/include/audio_processing.h"
#include "webrtc/modules/interface/module_common_types.h"

namespace {

using namespace carvelin;

// Both span lists come from one decoding pass over the same samples, so they share a timeline and
// can be held against the same truth.
struct Detected {
  std::vector<speech::SpeechSpan> ours;
  std::vector<speech::SpeechSpan> webrtc;
  std::int64_t trackMs = 0;
};

// Decodes the film once and feeds both detectors as the samples arrive. The results are written to
// d only after the decoding status has been checked, so on failure d keeps what it held and false
// is returned.
bool Detect(const std::string& path, std::optional<int> stream, Detected& d) {
  speech::VoiceActivityDetector ours;
  speech::SpanSmoother oursSmoothed;
  speech::SpanSmoother webrtcSmoothed;
  std::unique_ptr<webrtc::AudioProcessing> apm(webrtc::AudioProcessing::Create());
  apm->voice_detection()->Enable(true);
  apm->voice_detection()->set_likelihood(webrtc::VoiceDetection::kVeryLowLikelihood);
  webrtc::AudioFrame frame;
  frame.sample_rate_hz_ = speech::kSampleRate;
  frame.num_channels_ = 1;
  frame.samples_per_channel_ = speech::kFrameSamples;
  // Lives outside the callback because a block of samples may end in the middle of a frame; the
  // next block then goes on filling it.
  std::size_t inFrame = 0;
  const auto result = media::DecodeSoundTrack(
      path, stream, speech::kSampleRate, [&](std::span<const float> samples) {
        for (const auto& f : ours.Push(samples)) oursSmoothed.Push(f.speech);
        for (float s : samples) {
          // Clamping comes before the cast, since a float beyond the 16-bit range has no defined
          // conversion: 1.5 becomes 1.0 and is stored as 32767.
          frame.data_[inFrame++] = static_cast<int16_t>(std::clamp(s, -1.0f, 1.0f) * 32767);
          // WebRTC gets whole frames only, so samples left over at the end of the track never
          // reach it.
          if (inFrame < speech::kFrameSamples) continue;
          inFrame = 0;
          apm->ProcessStream(&frame);
          // The voice flag describes the frame just processed, so it is read after ProcessStream
          // and before the next frame.
          webrtcSmoothed.Push(apm->voice_detection()->stream_has_voice());
        }
        return true;
      });
  if (result.status != media::SoundTrackStatus::kDecoded) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), result.error.c_str());
    return false;
  }
  // Frames the detector gives up only at the end must reach the smoother before the smoother
  // itself is finished.
  for (const auto& f : ours.Finish()) oursSmoothed.Push(f.speech);
  d.ours = oursSmoothed.Finish();
  d.webrtc = webrtcSmoothed.Finish();
  // Multiplying first keeps the part below a second: half a second of samples gives 500.
  d.trackMs = result.samples * 1000 / speech::kSampleRate;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: carvelin-speech-accuracy FILMSDIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  // Films spoken from the same script share a truth file; an empty stream names no track.
  const struct {
    const char* film;
    const char* truth;
    std::optional<int> stream;
  } films[] = {
      {"english-aac.mp4", "english", {}},  {"english-opus.mkv", "english", {}},
      {"korean-ac3.mkv", "korean", {}},    {"korean-aac.mp4", "korean", {}},
      {"korean-opus.mp4", "korean", {}},   {"two-tracks.mkv", "english", 1},
      {"bed-opus.mkv", "english-bed", {}},
  };
  std::printf("%-18s | %-34s | %-34s\n", "film", "ours: recall false jingle longest",
              "WebRTC: recall false jingle longest");
  int failed = 0;
  for (const auto& f : films) {
    Detected d;
    if (!Detect(dir + "/" + f.film, f.stream, d)) {
      // A film that fails gets no row, the rest still run, and the exit code becomes 1.
      ++failed;
      continue;
    }
    const auto truth = media::testing::ReadTruth(dir + "/" + f.truth + ".truth");
    const auto o = media::testing::Compare(d.ours, truth, d.trackMs);
    const auto w = media::testing::Compare(d.webrtc, truth, d.trackMs);
    std::printf("%-18s | %6.1f%% %6.1f%% %6.1f%% %6lld ms | %6.1f%% %6.1f%% %6.1f%% %6lld ms\n",
                f.film, 100 * o.recall, 100 * o.falseShare, 100 * o.jingleShare,
                static_cast<long long>(o.longestInJingle), 100 * w.recall, 100 * w.falseShare,
                100 * w.jingleShare, static_cast<long long>(w.longestInJingle));
  }
  return failed ? 1 : 0;
}
