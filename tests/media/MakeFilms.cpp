// Makes the films the media tests decode: speech from espeak-ng placed at
// the cue times of a SubRip file, over a bed of noise and music-like chords
// at 10 dB speech to background (or as given), with a jingle before the first line, then
// muxed with a video stream by ffmpeg into several containers and codecs.
// Beside each sound track it writes what it holds (NAME.truth: one "speech"
// or "jingle" span a line, in ms), measured from the clean speech itself.
//
//   carvelin-make-films OUTDIR DATADIR [SPEECH_TO_BACKGROUND_DB]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 22050;  // espeak-ng's own rate
constexpr double kTwoPi = 2 * std::numbers::pi;

struct Cue {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::string text;
};

struct Span {
  std::int64_t start = 0;
  std::int64_t end = 0;
};

// The same numbers with every standard library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : m_state(seed) {}
  // Steps the state, which wraps at 64 bits, and divides its top 53 bits by 2^53: a double holds
  // each result exactly, and 1 itself is never reached.
  double Unit() {
    m_state = m_state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<double>(m_state >> 11) / 9007199254740992.0;
  }
  double Signed() { return 2 * Unit() - 1; }

 private:
  std::uint64_t m_state;
};

// Wraps s for the shell that Run goes through. Nothing can be escaped inside single quotes, so a
// quote in s closes them, adds an escaped one and opens them again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

bool Run(const std::string& command) {
  if (std::system(command.c_str()) == 0) return true;
  std::cerr << "carvelin-make-films: failed: " << command << "\n";
  return false;
}

std::vector<Cue> ReadCues(const fs::path& path) {
  std::ifstream in(path);
  std::vector<Cue> cues;
  const std::regex timing(R"((\d+):(\d+):(\d+),(\d+) --> (\d+):(\d+):(\d+),(\d+))");
  std::string line;
  while (std::getline(in, line)) {
    // Files with CRLF line ends leave a '\r' here, which would make a blank line look like text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch m;
    if (std::regex_search(line, m, timing)) {
      // i is the group that holds the hours, 1 for the start and 5 for the end. 00:01:02,500 gives
      // (0 * 60 + 1) * 60 + 2 = 62 seconds, so 62500.
      auto ms = [&](int i) {
        return ((std::stoll(m[i]) * 60 + std::stoll(m[i + 1])) * 60 + std::stoll(m[i + 2])) * 1000 +
               std::stoll(m[i + 3]);
      };
      cues.push_back({ms(1), ms(5), {}});
    } else if (!line.empty() && !cues.empty() && cues.back().text.empty()) {
      // Only the first line of a cue's text is kept and spoken. Once it is set, further text and
      // the next cue's number fall through unused.
      cues.back().text = line;
    }
  }
  return cues;
}

// The samples of a 16-bit mono WAV file, as espeak-ng writes them.
std::vector<float> ReadWav(const fs::path& path) {
  // A file that cannot be opened gives no bytes and so no samples, which Speak counts as a
  // failure.
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<float> samples;
  // Chunks start after the 12 bytes of "RIFF", the size and "WAVE". Each has a four-letter name
  // and a little-endian size, which the loop below builds from its highest byte down.
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::string id(bytes.data() + at, 4);
    std::uint32_t size = 0;
    for (int i = 3; i >= 0; --i)
      size = size << 8 | static_cast<unsigned char>(bytes[at + 4 + static_cast<std::size_t>(i)]);
    at += 8;
    if (id == "data") {
      // The size in the header may exceed what the file holds, so the end is held to the bytes
      // read.
      const std::size_t end = std::min(bytes.size(), at + size);
      for (std::size_t i = at; i + 1 < end; i += 2) {
        const auto v = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 static_cast<unsigned char>(bytes[i + 1]) << 8);
        samples.push_back(static_cast<float>(v) / 32768.0f);
      }
      break;
    }
    // A chunk of odd size is followed by a padding byte that its size leaves out.
    at += size + (size & 1);
  }
  return samples;
}

void WriteWav(const fs::path& path, const std::vector<float>& samples) {
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    out.put(static_cast<char>(v));
    out.put(static_cast<char>(v >> 8));
  };
  // Two bytes a sample. The RIFF size counts all that follows it: 36 bytes of header and then the
  // data.
  const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  for (float s : samples) {
    // Full scale is uneven in 16 bits: 1.0 * 32768 would not fit and would wrap to the lowest
    // value, so the top is one step less.
    const double c = std::clamp(static_cast<double>(s), -1.0, 32767.0 / 32768.0);
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32768))));
  }
}

// Rounds down, so 10 ms is sample 220 and 20 ms is 441. Neighbouring frames share a bound computed
// this way, and no sample is lost or counted twice between them.
std::size_t At(std::int64_t ms) { return static_cast<std::size_t>(ms * kRate / 1000); }

double Rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

// Each cue's line spoken, in parallel; empty on failure.
std::vector<std::vector<float>> Speak(const std::vector<Cue>& cues, const std::string& voice,
                                      const fs::path& work) {
  std::vector<std::vector<float>> lines(cues.size());
  // Each thread writes only its own elements, so no lock is needed. This holds for int but not for
  // vector<bool>, whose neighbours share a byte.
  std::vector<int> ok(cues.size(), 0);
  // hardware_concurrency may return 0 when the count is unknown; at least one thread must run.
  const unsigned n = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
  std::vector<std::jthread> threads(n);
  for (unsigned t = 0; t < n; ++t) {
    threads[t] = std::jthread([&, t] {
      for (std::size_t i = t; i < cues.size(); i += n) {
        // The voice in the name keeps apart the files of the two tracks, which are made at the
        // same time in one directory.
        const fs::path text = work / (voice + std::to_string(i) + ".txt");
        const fs::path wav = work / (voice + std::to_string(i) + ".wav");
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // espeak-ng opens it.
        std::ofstream(text) << cues[i].text << "\n";
        if (!Run("espeak-ng -v " + voice + " -s 165 -f " + Quote(text.string()) + " -w " +
                 Quote(wav.string()))) {
          continue;
        }
        lines[i] = ReadWav(wav);
        ok[i] = !lines[i].empty();
      }
    });
  }
  // Destroying the jthreads joins them; ok and lines may be read only after that.
  threads.clear();
  for (int o : ok) {
    if (!o) return {};
  }
  return lines;
}

// The clean speech's own voiced stretches: 10 ms frames within 35 dB of its
// loudest, pauses under 250 ms bridged.
std::vector<Span> VoicedSpans(const std::vector<float>& speech) {
  std::vector<double> level;
  double loudest = 0;
  for (std::int64_t t = 0; At(t + 10) <= speech.size(); t += 10) {
    level.push_back(Rms(speech, At(t), At(t + 10)));
    loudest = std::max(loudest, level.back());
  }
  std::vector<Span> spans;
  for (std::size_t f = 0; f < level.size(); ++f) {
    // -35 dB is a factor of about 0.018 in amplitude. The loudest frame must be known first, hence
    // the separate pass above.
    if (level[f] < loudest * std::pow(10.0, -35.0 / 20)) continue;
    const auto t = static_cast<std::int64_t>(f) * 10;
    // A pause of 240 ms is bridged and one of 250 ms starts a new span.
    if (!spans.empty() && t - spans.back().end < 250) {
      spans.back().end = t + 10;
    } else {
      spans.push_back({t, t + 10});
    }
  }
  return spans;
}

// Noise (a little darker than white) and a bed of slow chords, with a soft
// low beat: what a film's score and room tone give under the dialogue.
std::vector<float> Bed(std::size_t length, Random& random) {
  std::vector<float> bed(length);
  const double roots[] = {110.0, 146.83, 130.81, 98.0, 123.47, 164.81};
  double noise = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // A one-pole low-pass filter. The weights add up to 1, so the noise stays within -1 and 1.
    noise = 0.6 * noise + 0.4 * random.Signed();
    // A new chord every two seconds, the roots repeating after six: at 13 s the chord is 6, which
    // takes roots[0] again.
    const auto chord = static_cast<std::size_t>(t / 2.0);
    const double inChord = t - 2.0 * static_cast<double>(chord);
    const double root = roots[chord % std::size(roots)];
    // Fades each chord in and out over 0.3 s, so that the change of root makes no click.
    const double envelope = std::min(1.0, inChord / 0.3) * std::min(1.0, (2.0 - inChord) / 0.3);
    double music = 0;
    for (double ratio : {1.0, 1.25, 1.5, 2.0}) {
      for (int h = 1; h <= 4; ++h) music += std::sin(kTwoPi * root * ratio * h * t) / (h * h);
    }
    // Seconds since the last half-second mark; the low tone is struck there and dies away before
    // the next.
    const double beat = t - 0.5 * std::floor(t / 0.5);
    music += 1.5 * std::sin(kTwoPi * 55 * t) * std::exp(-beat * 18);
    bed[i] = static_cast<float>(0.5 * noise + 0.12 * envelope * music);
  }
  return bed;
}

// A bright four-second logo tune: plucked notes rich in harmonics.
void AddJingle(std::vector<float>& track, Span span, double level) {
  const double notes[] = {523.25, 659.25, 783.99, 1046.5, 783.99, 880.0, 1046.5, 1318.5};
  const std::size_t from = At(span.start);
  const std::size_t to = std::min(track.size(), At(span.end));
  // Shares the span evenly among the eight notes: four seconds give half a second each.
  const double noteLength = static_cast<double>(to - from) / kRate / std::size(notes);
  for (std::size_t i = from; i < to; ++i) {
    const double t = static_cast<double>(i - from) / kRate;
    // Rounding in the division could put the last samples past the final note, so the index is
    // held to it.
    const auto n = std::min(std::size(notes) - 1, static_cast<std::size_t>(t / noteLength));
    const double inNote = t - noteLength * static_cast<double>(n);
    double v = 0;
    for (int h = 1; h <= 6; ++h) v += std::sin(kTwoPi * notes[n] * h * t) / h;
    track[i] += static_cast<float>(level * v * std::exp(-inNote * 4));
  }
}

// Every line has a word and two numbers, the shape ReadTruth expects; that is why the length
// carries a 0. A null jingle writes no jingle line.
void WriteTruth(const fs::path& path, std::int64_t lengthMs, const std::vector<Span>& speech,
                const Span* jingle) {
  std::ofstream out(path);
  out << "length 0 " << lengthMs << "\n";
  for (const Span& s : speech) out << "speech " << s.start << " " << s.end << "\n";
  if (jingle) out << "jingle " << jingle->start << " " << jingle->end << "\n";
}

struct Track {
  std::string name;
  std::string srt;
  std::string voice;
};

// Makes NAME.wav and NAME.truth, and the background alone as NAME-bed.wav
// when asked.
bool MakeTrack(const Track& track, const fs::path& data, const fs::path& out, double snrDb,
               bool bedToo) {
  const std::vector<Cue> cues = ReadCues(data / track.srt);
  if (cues.empty()) return false;
  const auto lines = Speak(cues, track.voice, out);
  if (lines.empty()) return false;
  // Takes the last cue listed to be the one that ends last, and leaves five seconds of background
  // after it.
  const std::int64_t lengthMs = cues.back().end + 5000;
  std::vector<float> speech(At(lengthMs));
  for (std::size_t i = 0; i < cues.size(); ++i) {
    const std::size_t from = At(cues[i].start);
    // A spoken line may run longer than its cue; it is cut at the cue's end so that speech stays
    // where the subtitles say.
    const std::size_t room = std::min(At(cues[i].end), speech.size()) - from;
    const std::size_t n = std::min(room, lines[i].size());
    const std::size_t fade = kRate / 50;
    for (std::size_t k = 0; k < n; ++k) {
      // Only a line that fills its room is faded, over its last 441 samples (20 ms), since a hard
      // cut would click. A shorter one ends by itself.
      const double gain = n == room && k + fade > n ? static_cast<double>(n - k) / fade : 1.0;
      speech[from + k] += static_cast<float>(lines[i][k] * gain);
    }
  }
  const std::vector<Span> voiced = VoicedSpans(speech);
  // The level is taken over voiced stretches alone, each weighted by its length. Pauses would pull
  // it down and make the ratio to the background depend on how sparse the dialogue is.
  double speechPower = 0;
  std::size_t speechSamples = 0;
  for (const Span& s : voiced) {
    const double r = Rms(speech, At(s.start), At(s.end));
    speechPower += r * r * static_cast<double>(At(s.end) - At(s.start));
    speechSamples += At(s.end) - At(s.start);
  }
  const double speechRms = std::sqrt(speechPower / static_cast<double>(speechSamples));

  // The seed depends only on the name's length, 55450 for "english", so a track gets the same
  // noise on every run.
  Random random(track.name.size() * 7919 + 17);
  std::vector<float> bed = Bed(speech.size(), random);
  // Brings the bed to speechRms divided by the wanted ratio: at 10 dB that is a divisor of about
  // 3.16.
  const double bedGain = speechRms / std::pow(10.0, snrDb / 20) / Rms(bed, 0, bed.size());
  for (float& b : bed) b = static_cast<float>(b * bedGain);
  const Span jingle{1500, 5500};
  std::vector<float> mix(speech.size());
  for (std::size_t i = 0; i < mix.size(); ++i) mix[i] = speech[i] + bed[i];
  // Goes into the mix and not into bed, so the background written alone has no jingle and its
  // truth lists none.
  AddJingle(mix, jingle, speechRms * 1.2);
  // Headroom: the loudest sample at -1 dBFS.
  double peak = 0;
  for (float s : mix) peak = std::max(peak, std::abs(static_cast<double>(s)));
  const auto gain = static_cast<float>(0.89 / peak);
  for (float& s : mix) s *= gain;
  WriteWav(out / (track.name + ".wav"), mix);
  WriteTruth(out / (track.name + ".truth"), lengthMs, voiced, &jingle);
  if (bedToo) {
    // The same gain as the mix, so that the background alone is as loud as it is under the speech.
    for (float& b : bed) b *= gain;
    WriteWav(out / (track.name + "-bed.wav"), bed);
    WriteTruth(out / (track.name + "-bed.truth"), lengthMs, {}, nullptr);
  }
  return true;
}

// The video stream, made once and copied into every film.
const char* const kVideo = "video.mkv";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: carvelin-make-films OUTDIR DATADIR [SPEECH_TO_BACKGROUND_DB]\n";
    return 2;
  }
  const fs::path out = argv[1];
  const fs::path data = argv[2];
  const double snrDb = argc == 4 ? std::stod(argv[3]) : 10.0;
  fs::create_directories(out);
  // The video stream, longer than any track so that -shortest ends each
  // film with its sound, is made while the tracks are.
  bool videoMade = false;
  // The threads write their results into locals of main, which may be read only after the joins
  // below.
  std::thread video([&] {
    videoMade =
        Run("ffmpeg -nostdin -y -loglevel error -f lavfi -i color=c=gray:s=160x90:r=24 -t 1200 "
            "-c:v mpeg4 -q:v 31 " +
            Quote((out / kVideo).string()));
  });
  bool englishMade = false;
  std::thread english([&] {
    englishMade = MakeTrack({"english", "english-film.srt", "en-us"}, data, out, snrDb, true);
  });
  const bool koreanMade = MakeTrack({"korean", "korean-film.srt", "ko"}, data, out, snrDb, false);
  english.join();
  video.join();
  if (!englishMade || !koreanMade || !videoMade) return 1;

  const auto in = [&](const char* name) { return " -i " + Quote((out / name).string()); };
  const auto to = [&](const char* name) { return " " + Quote((out / name).string()); };
  const std::string aac = " -c:a aac -aac_coder fast -b:a 96k";
  const std::string opus = " -c:a libopus -b:a 64k";
  // The video is input 0 in every command, so the sound inputs that follow count from 1 in the
  // -map options.
  const std::string film = "ffmpeg -nostdin -y -loglevel error" + in(kVideo);
  const std::string one = " -shortest -map 0:v -map 1:a -c:v copy";
  const std::string commands[] = {
      film + in("english.wav") + one + aac + " -ac 2 -ar 48000" + to("english-aac.mp4"),
      film + in("english.wav") + one + opus + " -ac 2 -ar 48000" + to("english-opus.mkv"),
      film + in("korean.wav") + one + " -c:a ac3 -b:a 384k -ac 6 -ar 48000" + to("korean-ac3.mkv"),
      film + in("korean.wav") + one + aac + " -ac 2 -ar 44100" + to("korean-aac.mp4"),
      film + in("korean.wav") + one + opus + " -ac 2 -ar 48000" + to("korean-opus.mp4"),
      film + in("english-bed.wav") + one + opus + to("bed-opus.mkv"),
      // A sound track that starts two seconds into the film.
      film + " -itsoffset 2" + in("english.wav") + one + opus + to("english-late.mkv"),
      // Two sound tracks, the speech second.
      film + in("english-bed.wav") + in("english.wav") +
          " -shortest -map 0:v -map 1:a -map 2:a -c:v copy" + aac + to("two-tracks.mkv"),
      // No sound at all.
      film + " -t 5 -c:v copy" + to("no-sound.mkv"),
  };
  std::vector<int> done(std::size(commands), 0);
  {
    // The block ends the life of runs, which joins the threads, before done is read.
    std::vector<std::jthread> runs(std::size(commands));
    for (std::size_t i = 0; i < std::size(commands); ++i) {
      runs[i] = std::jthread([&, i] { done[i] = Run(commands[i]); });
    }
  }
  for (int d : done) {
    if (!d) return 1;
  }
  // An MKV named as if it were a subtitle.
  fs::copy_file(out / "english-opus.mkv", out / "english-opus-named.srt",
                fs::copy_options::overwrite_existing);
  return 0;
}
