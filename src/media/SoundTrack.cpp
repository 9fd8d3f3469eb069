#include "media/SoundTrack.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace carvelin::media {

namespace {

struct InputCloser {
  void operator()(AVFormatContext* c) const noexcept { avformat_close_input(&c); }
};
struct IoCloser {
  void operator()(AVIOContext* c) const noexcept { avio_closep(&c); }
};
struct CodecCloser {
  void operator()(AVCodecContext* c) const noexcept { avcodec_free_context(&c); }
};
struct ResamplerCloser {
  void operator()(SwrContext* c) const noexcept { swr_free(&c); }
};
struct PacketCloser {
  void operator()(AVPacket* p) const noexcept { av_packet_free(&p); }
};
struct FrameCloser {
  void operator()(AVFrame* f) const noexcept { av_frame_free(&f); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;
using Io = std::unique_ptr<AVIOContext, IoCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecCloser>;
using Resampler = std::unique_ptr<SwrContext, ResamplerCloser>;
using Packet = std::unique_ptr<AVPacket, PacketCloser>;
using Frame = std::unique_ptr<AVFrame, FrameCloser>;

// Every file a demuxer would open besides the one given (the parts of a
// playlist, a reference in a QuickTime file) is refused.
int RefuseOtherFiles(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

SoundTrackResult Failure(SoundTrackStatus status, std::string error) {
  return {status, std::move(error), 0};
}

std::string FfmpegText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Converts decoded frames to mono at the rate asked for, setting itself up
// again when a frame's layout or rate differs from the one before.
class MonoConverter {
 public:
  explicit MonoConverter(int rate) : m_rate(rate) {}

  // The frame's samples, converted; nullopt when the resampler refuses it.
  std::optional<std::span<const float>> Convert(const AVFrame& frame) {
    if (!m_swr || frame.format != m_format || frame.sample_rate != m_inRate ||
        av_channel_layout_compare(&frame.ch_layout, &m_layout) != 0) {
      if (!Setup(frame)) return std::nullopt;
    }
    return Run(const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples);
  }

  // What the resampler still holds once the stream has ended.
  std::span<const float> Drain() {
    if (!m_swr) return {};
    return Run(nullptr, 0).value_or(std::span<const float>{});
  }

 private:
  bool Setup(const AVFrame& frame) {
    av_channel_layout_uninit(&m_layout);
    m_swr.reset();
    if (av_channel_layout_copy(&m_layout, &frame.ch_layout) < 0) return false;
    SwrContext* raw = nullptr;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    if (swr_alloc_set_opts2(&raw, &mono, AV_SAMPLE_FMT_FLT, m_rate, &m_layout,
                            static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0,
                            nullptr) < 0) {
      return false;
    }
    Resampler swr(raw);
    if (swr_init(swr.get()) < 0) return false;
    m_swr = std::move(swr);
    m_format = frame.format;
    m_inRate = frame.sample_rate;
    return true;
  }

  std::optional<std::span<const float>> Run(const uint8_t** in, int count) {
    const int room = swr_get_out_samples(m_swr.get(), count);
    if (room < 0) return std::nullopt;
    m_out.resize(std::max<std::size_t>(m_out.size(), static_cast<std::size_t>(room)));
    auto* out = reinterpret_cast<uint8_t*>(m_out.data());
    const int made = swr_convert(m_swr.get(), &out, room, in, count);
    if (made < 0) return std::nullopt;
    return std::span<const float>(m_out.data(), static_cast<std::size_t>(made));
  }

 public:
  ~MonoConverter() { av_channel_layout_uninit(&m_layout); }
  MonoConverter(const MonoConverter&) = delete;
  MonoConverter& operator=(const MonoConverter&) = delete;

 private:
  int m_rate;
  Resampler m_swr;
  int m_format = -1;
  int m_inRate = 0;
  AVChannelLayout m_layout{};
  std::vector<float> m_out;
};

// The stream to decode: the audioStream-th audio stream, or the first.
int ChooseStream(const AVFormatContext& input, std::optional<int> audioStream, int* audioCount) {
  int found = -1;
  int seen = 0;
  for (unsigned i = 0; i < input.nb_streams; ++i) {
    if (input.streams[i]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
    if (found < 0 && seen == audioStream.value_or(0)) found = static_cast<int>(i);
    ++seen;
  }
  *audioCount = seen;
  return found;
}

// The longest pause in a sound track that is kept, in seconds.
constexpr std::int64_t kLongestGap = 600;

class Decoding {
 public:
  Decoding(int rate, const SampleSink& sink) : m_converter(rate), m_rate(rate), m_sink(sink) {}

  SoundTrackResult Run(const std::string& path, std::optional<int> audioStream);

 private:
  // Hands on a frame's samples, led by the silence before the stream's
  // first sound; false once the sink has had enough.
  bool Deliver(const AVFrame& frame, const AVStream& stream, std::int64_t startTime);
  // Hands on samples of silence; false once the sink has had enough.
  bool Silence(std::int64_t samples);
  bool Hand(std::span<const float> samples) {
    m_result.samples += static_cast<std::int64_t>(samples.size());
    return samples.empty() || m_sink(samples);
  }
  // Receives every frame the decoder has ready; false once reading is to stop.
  bool Receive(AVCodecContext& codec, AVFrame& frame, const AVStream& stream,
               std::int64_t startTime);

  MonoConverter m_converter;
  int m_rate;
  const SampleSink& m_sink;
  SoundTrackResult m_result{SoundTrackStatus::kDecoded, {}, 0};
  bool m_started = false;
  // Where the first sample handed on lies in the stream's time, in samples.
  std::int64_t m_origin = 0;
  bool m_stopped = false;
  int m_frames = 0;
};

bool Decoding::Silence(std::int64_t samples) {
  constexpr std::int64_t kChunk = 4096;
  const std::vector<float> silence(static_cast<std::size_t>(std::min(samples, kChunk)));
  for (std::int64_t left = samples; left > 0;) {
    const auto n = static_cast<std::size_t>(std::min(left, kChunk));
    if (!Hand(std::span(silence.data(), n))) return false;
    left -= static_cast<std::int64_t>(n);
  }
  return true;
}

bool Decoding::Deliver(const AVFrame& frame, const AVStream& stream, std::int64_t startTime) {
  const std::int64_t pts = frame.best_effort_timestamp;
  if (pts != AV_NOPTS_VALUE) {
    // Where the frame's sound belongs, in samples from the film's start.
    const std::int64_t at =
        av_rescale_q_rnd(pts, stream.time_base, AVRational{1, m_rate},
                         static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
    if (!m_started) {
      // Captions are timed from the start of the film; a sound track that
      // begins later is led in by silence, so its times stay the film's.
      // A first frame stamped before the start (an encoder's priming) is
      // handed on whole, and the frames after it measured from it.
      m_origin = av_rescale(std::max<std::int64_t>(0, startTime), m_rate, AV_TIME_BASE);
      const std::int64_t lead = std::max<std::int64_t>(0, at - m_origin);
      m_origin += std::min<std::int64_t>(0, at - m_origin);
      if (!Silence(lead)) return false;
    } else {
      // Packets lost to damage, or a pause in the stream, are kept as
      // silence, so what follows stays at its time. A jump of more than
      // kLongestGap is taken for a broken time stamp, not a pause.
      const std::int64_t gap = at - m_origin - m_result.samples;
      if (gap > m_rate / 200 && gap <= kLongestGap * m_rate && !Silence(gap)) return false;
    }
  }
  m_started = true;
  const auto samples = m_converter.Convert(frame);
  if (!samples) return true;  // a frame the resampler refuses is skipped as a damaged one
  ++m_frames;
  return Hand(*samples);
}

bool Decoding::Receive(AVCodecContext& codec, AVFrame& frame, const AVStream& stream,
                       std::int64_t startTime) {
  for (;;) {
    const int got = avcodec_receive_frame(&codec, &frame);
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
    if (got < 0) return true;  // a damaged frame: the next packet starts afresh
    const bool more = Deliver(frame, stream, startTime);
    av_frame_unref(&frame);
    if (!more) return false;
  }
}

SoundTrackResult Decoding::Run(const std::string& path, std::optional<int> audioStream) {
  AVIOContext* rawIo = nullptr;
  // "file:" keeps a name with a colon in it from being read as a protocol.
  const int opened = avio_open2(&rawIo, ("file:" + path).c_str(), AVIO_FLAG_READ, nullptr, nullptr);
  if (opened < 0)
    return Failure(SoundTrackStatus::kNotMedia, "cannot be opened: " + FfmpegText(opened));
  Io io(rawIo);

  AVFormatContext* rawInput = avformat_alloc_context();
  if (!rawInput) return Failure(SoundTrackStatus::kOutOfMemory, "out of memory");
  rawInput->pb = io.get();
  rawInput->io_open = RefuseOtherFiles;
  // No name is given, so the format is found from the content alone.
  if (avformat_open_input(&rawInput, "", nullptr, nullptr) < 0) {
    return Failure(SoundTrackStatus::kNotMedia, "not a media file");
  }
  Input input(rawInput);
  if (avformat_find_stream_info(input.get(), nullptr) < 0) {
    return Failure(SoundTrackStatus::kNotMedia, "not a media file");
  }

  int audioCount = 0;
  const int index = ChooseStream(*input, audioStream, &audioCount);
  if (index < 0) {
    if (audioCount == 0) return Failure(SoundTrackStatus::kNoSoundTrack, "has no sound track");
    return Failure(SoundTrackStatus::kNoSoundTrack,
                   "has no sound track " + std::to_string(*audioStream) + " (it has " +
                       std::to_string(audioCount) + ", counted from 0)");
  }
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    if (static_cast<int>(i) != index) input->streams[i]->discard = AVDISCARD_ALL;
  }
  const AVStream& stream = *input->streams[index];

  const AVCodec* decoder = avcodec_find_decoder(stream.codecpar->codec_id);
  if (!decoder) {
    return Failure(SoundTrackStatus::kNoDecoder, std::string("its sound track's codec (") +
                                                     avcodec_get_name(stream.codecpar->codec_id) +
                                                     ") cannot be decoded");
  }
  Codec codec(avcodec_alloc_context3(decoder));
  if (!codec) return Failure(SoundTrackStatus::kOutOfMemory, "out of memory");
  if (avcodec_parameters_to_context(codec.get(), stream.codecpar) < 0 ||
      avcodec_open2(codec.get(), decoder, nullptr) < 0) {
    return Failure(SoundTrackStatus::kNoDecoder,
                   std::string("its sound track's codec (") + decoder->name + ") cannot be opened");
  }
  codec->pkt_timebase = stream.time_base;

  Packet packet(av_packet_alloc());
  Frame frame(av_frame_alloc());
  if (!packet || !frame) return Failure(SoundTrackStatus::kOutOfMemory, "out of memory");
  const std::int64_t startTime = input->start_time == AV_NOPTS_VALUE ? 0 : input->start_time;

  while (!m_stopped && av_read_frame(input.get(), packet.get()) >= 0) {
    if (packet->stream_index == index) {
      // A packet the decoder refuses is skipped, as players skip it.
      if (avcodec_send_packet(codec.get(), packet.get()) >= 0 &&
          !Receive(*codec, *frame, stream, startTime)) {
        m_stopped = true;
      }
    }
    av_packet_unref(packet.get());
  }
  if (!m_stopped) {
    avcodec_send_packet(codec.get(), nullptr);
    if (Receive(*codec, *frame, stream, startTime)) Hand(m_converter.Drain());
  }
  if (m_frames == 0 && !m_stopped) {
    return Failure(SoundTrackStatus::kBroken, "its sound track could not be decoded");
  }
  return m_result;
}

}  // namespace

SoundTrackResult DecodeSoundTrack(const std::string& path, std::optional<int> audioStream,
                                  int sampleRate, const SampleSink& sink) noexcept {
  // The libraries speak only through this result, never on standard error.
  static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
  (void)quiet;
  try {
    Decoding decoding(sampleRate, sink);
    return decoding.Run(path, audioStream);
  } catch (const std::bad_alloc&) {
    return Failure(SoundTrackStatus::kOutOfMemory, "out of memory");
  }
}

}  // namespace carvelin::media
