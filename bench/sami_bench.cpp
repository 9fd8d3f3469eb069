// The SAMI conversion, from the input's bytes to every output's bytes, set
// against the floor on the same file, and the shapes that are hard for one
// of its stages set against the realistic file of the same size.
#include <functional>

#include "BenchSupport.h"
#include "sami/SamiConverter.h"
#include "sami/SamiOutput.h"
#include "textfile/TextBuffer.h"

namespace carvelin::bench {
namespace {

void BM_ConvertSami(benchmark::State& state, Shape shape, Encoding encoding, std::size_t size,
                    OutputChoices options) {
  const std::string_view input = Input(shape, encoding, size);
  std::size_t outputs = 0;
  Measure(state, input.size(), [&] {
    BenchFileSystem fs(input);
    CSamiConverter converter;
    if (converter.Convert(u"/bench/input.smi", fs, options) < 1) std::abort();
    outputs = fs.m_outputs;
  });
  state.counters["outputs"] = static_cast<double>(outputs);
}

// The conversion of text already loaded, into outputs that are counted and
// dropped: what the conversion costs beyond loading and encoding.
class DiscardSink final : public ITextSink {
 public:
  using ITextSink::Append;
  void Append(const char16_t*, std::size_t count) override { m_units += count; }
  std::size_t m_units = 0;
};

class DiscardOutputs final : public ISamiOutput {
 public:
  bool WriteClass(std::u16string_view, const std::function<void(ITextSink&)>& compose) override {
    compose(m_sink);
    return true;
  }
  DiscardSink m_sink;
};

void BM_ConvertSamiText(benchmark::State& state, std::size_t size) {
  const std::string_view input = Input(Shape::kRealisticSami, Encoding::kUtf8, size);
  CTextBuffer loaded;
  if (loaded.LoadBytes(Bytes(input), input.size()) != 1) std::abort();
  Measure(state, input.size(), [&] {
    DiscardOutputs outputs;
    if (CSamiConverter::ConvertText(loaded.m_pszText, loaded.m_nLength, outputs) < 1) {
      std::abort();
    }
    benchmark::DoNotOptimize(outputs.m_sink.m_units);
  });
}

const bool registered = [] {
  for (std::size_t size : kSizes) {
    const std::string at = SizeName(size);
    for (Encoding encoding : {Encoding::kUtf8, Encoding::kUtf16Le, Encoding::kCp949}) {
      const std::string_view name = EncodingName(encoding);
      Register(Name({"BM_FloorSami", name, at}), BM_Floor, Shape::kRealisticSami, encoding, size);
      Register(Name({"BM_ConvertSami", name, at}), BM_ConvertSami, Shape::kRealisticSami, encoding,
               size, OutputChoices{});
    }
    Register(Name({"BM_ConvertSamiText/utf8", at}), BM_ConvertSamiText, size);
  }
  // Each hard shape next to the realistic file of its size, all in UTF-8.
  // Why each one is hard is said where the shapes are declared.
  for (std::size_t size : kShapeSizes) {
    const std::string at = SizeName(size);
    for (Shape shape : {Shape::kRealisticSami, Shape::kDescendingCaptions, Shape::kShuffledCaptions,
                        Shape::kMillionSpaces, Shape::kEmptyStylePairs, Shape::kManyClasses}) {
      Register(Name({"BM_ConvertSamiShape", ShapeName(shape), at}), BM_ConvertSami, shape,
               Encoding::kUtf8, size, OutputChoices{});
    }
    // Outputs named after their languages: the STYLE block read, every
    // class looked up, on the realistic file and on the shapes with the
    // most rules and the most classes.
    for (Shape shape : {Shape::kRealisticSami, Shape::kLargeStyleSheet, Shape::kManyClasses}) {
      Register(Name({"BM_ConvertSamiLangNames", ShapeName(shape), at}), BM_ConvertSami, shape,
               Encoding::kUtf8, size, OutputChoices{.languageNames = true});
    }
    Register(Name({"BM_ConvertSamiShape", ShapeName(Shape::kLargeStyleSheet), at}), BM_ConvertSami,
             Shape::kLargeStyleSheet, Encoding::kUtf8, size, OutputChoices{});
  }
  return true;
}();

}  // namespace
}  // namespace carvelin::bench
