// The steps on cues (merging classes, plain text, writing SubRip, WebVTT or
// CP949) on the cues of the realistic files, each set against the default
// conversion of the same file in the same run: no choice may cost more than
// a third of it on top. The cues are made outside the timing, from the
// default outputs, as the formats will give them.
#include <functional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "cues/CueWriters.h"
#include "cues/Merge.h"
#include "cues/PlainText.h"
#include "sami/SamiConverter.h"
#include "sami/SamiOutput.h"
#include "srt/SrtCues.h"
#include "srt/SrtRewriter.h"
#include "textfile/TextFileWriter.h"

namespace carvelin::bench {
namespace {

// The cues of a SubRip text in the layout of our outputs: number, timing
// line, text lines, empty line.
CueList ReadOurSubRip(std::u16string_view text) {
  const auto field = [&](std::size_t at, std::size_t digits) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) value = value * 10 + (text[at + i] - u'0');
    return value;
  };
  const auto time = [&](std::size_t at) {
    return ((field(at, 2) * 60 + field(at + 3, 2)) * 60 + field(at + 6, 2)) * 1000 +
           field(at + 9, 3);
  };
  CueList cues;
  std::size_t p = 0;
  while (p < text.size()) {
    const std::size_t timing = text.find(u'\r', p) + 1;
    const std::size_t body = text.find(u'\r', timing) + 1;
    const std::size_t end = text.find(u"\r\r", body);
    Cue& cue = cues.emplace_back();
    cue.start = time(timing);
    cue.end = time(timing + 17);
    cue.timingTail.assign(text.substr(timing + 29, body - 1 - timing - 29));
    cue.text.assign(text.substr(body, end - body));
    p = end + 2;
  }
  return cues;
}

struct SamiCues {
  std::vector<CueList> classes;
  explicit SamiCues(std::size_t size) {
    const LoadedText loaded(Input(Shape::kRealisticSami, Encoding::kUtf8, size));
    SamiStringOutput outputs;
    if (CSamiConverter::ConvertText(loaded.buffer.m_pszText, loaded.buffer.m_nLength, outputs) <
        2) {
      std::abort();
    }
    for (const auto& output : outputs.Outputs()) classes.push_back(ReadOurSubRip(output.text));
  }
};

struct SrtCues {
  CueList cues;
  explicit SrtCues(std::size_t size) {
    const LoadedText loaded(Input(Shape::kRealisticSrt, Encoding::kUtf8, size));
    StringSink rewritten;
    if (CSrtRewriter::RewriteText(loaded.buffer.m_pszText, loaded.buffer.m_nLength, rewritten) <
        1) {
      std::abort();
    }
    cues = ReadOurSubRip(rewritten.Text());
  }
};

enum class Step { kMerge, kPlain, kSubRipUtf8, kWebVtt, kCp949 };

// Runs step over lists, which stand for one input file of inputBytes.
void RunStep(benchmark::State& state, std::size_t inputBytes, const std::vector<CueList>& lists,
             Step step) {
  std::vector<CueList> copies;
  std::size_t written = 0;
  for (auto _ : state) {
    if (step == Step::kPlain) {
      // Plain text works on cues the run has made and owns.
      state.PauseTiming();
      copies = lists;
      ReturnFreeMemory();
      state.ResumeTiming();
    }
    BenchFileSystem fs({});
    for (std::size_t i = 0; i < lists.size(); ++i) {
      const CueList& cues = lists[i];
      const auto write = [&](OutputEncoding encoding, auto writer) {
        const TextFileResult result = WriteTextFile(u"/bench/out", fs, encoding,
                                                    [&](ITextSink& sink) { writer(cues, sink); });
        if (!result.Succeeded()) std::abort();
      };
      switch (step) {
        case Step::kMerge:
          if (i == 0) benchmark::DoNotOptimize(MergeCues(lists).size());
          break;
        case Step::kPlain:
          MakePlain(copies[i]);
          benchmark::DoNotOptimize(copies[i].size());
          break;
        case Step::kSubRipUtf8:
          write(OutputEncoding::kUtf8, WriteSubRip);
          break;
        case Step::kWebVtt:
          write(OutputEncoding::kUtf8, WriteWebVtt);
          break;
        case Step::kCp949:
          write(OutputEncoding::kCp949, WriteSubRip);
          break;
      }
    }
    written = fs.m_bytesWritten;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(inputBytes));
  state.counters["bytes_written"] = static_cast<double>(written);
}

void BM_SamiDefault(benchmark::State& state, std::size_t size) {
  const std::string_view input = Input(Shape::kRealisticSami, Encoding::kUtf8, size);
  Measure(state, input.size(), [&] {
    BenchFileSystem fs(input);
    CSamiConverter converter;
    if (converter.Convert(u"/bench/input.smi", fs) < 1) std::abort();
  });
}

void BM_SrtDefault(benchmark::State& state, std::size_t size) {
  const std::string_view input = Input(Shape::kRealisticSrt, Encoding::kUtf8, size);
  Measure(state, input.size(), [&] {
    BenchFileSystem fs(input);
    CSrtRewriter rewriter;
    if (rewriter.Rewrite(u"/bench/input.srt", fs) != 1) std::abort();
  });
}

// The SubRip cues as values, from the loaded text: what a choice on a
// SubRip file costs before its step.
void BM_SrtCues(benchmark::State& state, std::size_t size) {
  const std::string_view input = Input(Shape::kRealisticSrt, Encoding::kUtf8, size);
  const LoadedText loaded(input);
  Measure(state, input.size(), [&] {
    benchmark::DoNotOptimize(
        RewrittenCues(loaded.buffer.m_pszText, loaded.buffer.m_nLength).size());
  });
}

// A file converted with choices, from its bytes to its outputs' bytes,
// through the converter's own path: the end-to-end figure to set against
// the default conversion.
void BM_SrtWithChoices(benchmark::State& state, std::size_t size, OutputChoices choices) {
  const std::string_view input = Input(Shape::kRealisticSrt, Encoding::kUtf8, size);
  Measure(state, input.size(), [&] {
    BenchFileSystem fs(input);
    CSrtRewriter rewriter;
    if (!rewriter.RewriteFile(u"/bench/input.srt", fs, choices).Succeeded()) std::abort();
  });
}

void BM_SamiWithChoices(benchmark::State& state, std::size_t size, OutputChoices choices) {
  const std::string_view input = Input(Shape::kRealisticSami, Encoding::kUtf8, size);
  Measure(state, input.size(), [&] {
    BenchFileSystem fs(input);
    CSamiConverter converter;
    if (!converter.ConvertFile(u"/bench/input.smi", fs, choices).Succeeded()) std::abort();
  });
}

void BM_SamiStep(benchmark::State& state, std::size_t size, Step step) {
  const SamiCues cues(size);
  RunStep(state, size, cues.classes, step);
}

void BM_SrtStep(benchmark::State& state, std::size_t size, Step step) {
  const SrtCues cues(size);
  RunStep(state, size, {cues.cues}, step);
}

const bool registered = [] {
  const std::pair<const char*, Step> steps[] = {{"merge", Step::kMerge},
                                                {"plain", Step::kPlain},
                                                {"srt-utf8", Step::kSubRipUtf8},
                                                {"vtt", Step::kWebVtt},
                                                {"srt-cp949", Step::kCp949}};
  for (std::size_t size : kShapeSizes) {
    const std::string at = SizeName(size);
    Register(Name({"BM_CueSteps/sami/default", at}), BM_SamiDefault, size);
    for (const auto& [name, step] : steps) {
      Register(Name({"BM_CueSteps/sami", name, at}), BM_SamiStep, size, step);
    }
    const std::pair<const char*, OutputChoices> chosen[] = {
        {"merge", {.merge = true}},
        {"plain", {.plain = true}},
        {"utf8", {.encoding = OutputEncoding::kUtf8}},
        {"cp949", {.encoding = OutputEncoding::kCp949}},
        {"vtt", {.format = OutputFormat::kWebVtt}},
        {"plain-vtt",
         {.plain = true, .encoding = OutputEncoding::kUtf8, .format = OutputFormat::kWebVtt}},
    };
    for (const auto& [name, choices] : chosen) {
      Register(Name({"BM_SamiWithChoices", name, at}), BM_SamiWithChoices, size, choices);
    }
    Register(Name({"BM_CueSteps/srt/default", at}), BM_SrtDefault, size);
    Register(Name({"BM_CueSteps/srt/cues", at}), BM_SrtCues, size);
    for (const auto& [name, choices] : chosen) {
      if (choices.merge) continue;
      Register(Name({"BM_SrtWithChoices", name, at}), BM_SrtWithChoices, size, choices);
    }
    // A timing step writes every SubRip timing line anew from its times.
    TimingChoices shift;
    shift.retimed = true;
    shift.shift = -1500;
    TimingChoices fps;
    fps.retimed = true;
    fps.ratio = {25, 24};
    const std::pair<const char*, OutputChoices> timed[] = {
        {"shift", {.timing = shift}},
        {"fps", {.timing = fps}},
        {"shift-plain-vtt",
         {.plain = true,
          .encoding = OutputEncoding::kUtf8,
          .format = OutputFormat::kWebVtt,
          .timing = shift}},
    };
    for (const auto& [name, choices] : timed) {
      Register(Name({"BM_SrtWithChoices", name, at}), BM_SrtWithChoices, size, choices);
    }
    for (const auto& [name, step] : steps) {
      if (step == Step::kMerge) continue;
      Register(Name({"BM_CueSteps/srt", name, at}), BM_SrtStep, size, step);
    }
  }
  return true;
}();

}  // namespace
}  // namespace carvelin::bench
