// The SAMI conversion, from the input's bytes to every output's bytes, set
// against the floor on the same file, and the shapes that are hard for one
// of its stages set against the realistic file of the same size.
#include "BenchSupport.h"
#include "sami/SamiConverter.h"

namespace carvelin::bench {
namespace {

void BM_ConvertSami(benchmark::State& state, Shape shape, Encoding encoding, std::size_t size) {
  const std::string_view input = Input(shape, encoding, size);
  std::size_t outputs = 0;
  Measure(state, input.size(), [&] {
    BenchFileSystem fs(input);
    CSamiConverter converter;
    if (converter.Convert(u"/bench/input.smi", fs) < 1) std::abort();
    outputs = fs.m_outputs;
  });
  state.counters["outputs"] = static_cast<double>(outputs);
}

void BM_FloorSami(benchmark::State& state, Encoding encoding, std::size_t size) {
  const std::string_view input = Input(Shape::kRealisticSami, encoding, size);
  Measure(state, input.size(), [&] { RunFloor(input); });
}

const bool registered = [] {
  for (std::size_t size : kSizes) {
    const std::string at = SizeName(size);
    for (Encoding encoding : {Encoding::kUtf8, Encoding::kUtf16Le, Encoding::kCp949}) {
      const std::string_view name = EncodingName(encoding);
      Register(Name({"BM_FloorSami", name, at}), BM_FloorSami, encoding, size);
      Register(Name({"BM_ConvertSami", name, at}), BM_ConvertSami, Shape::kRealisticSami,
               encoding, size);
    }
  }
  // Each hard shape next to the realistic file of its size, all in UTF-8.
  // Why each one is hard is said where the shapes are declared.
  for (std::size_t size : kShapeSizes) {
    const std::string at = SizeName(size);
    for (Shape shape : {Shape::kRealisticSami, Shape::kDescendingCaptions,
                        Shape::kShuffledCaptions, Shape::kMillionSpaces,
                        Shape::kEmptyStylePairs, Shape::kManyClasses}) {
      Register(Name({"BM_ConvertSamiShape", ShapeName(shape), at}), BM_ConvertSami, shape,
               Encoding::kUtf8, size);
    }
  }
  return true;
}();

}  // namespace
}  // namespace carvelin::bench
