// The SubRip rewrite, from the input's bytes to the output's bytes, set
// against the floor on the same file.
#include "BenchSupport.h"
#include "srt/SrtRewriter.h"

namespace carvelin::bench {
namespace {

void BM_RewriteSrt(benchmark::State& state, Shape shape, Encoding encoding, std::size_t size) {
  const std::string_view input = Input(shape, encoding, size);
  Measure(state, input.size(), [&] {
    BenchFileSystem fs(input);
    CSrtRewriter rewriter;
    if (rewriter.Rewrite(u"/bench/input.srt", fs) != 1) std::abort();
    benchmark::DoNotOptimize(fs.m_bytesWritten);
  });
}

const bool registered = [] {
  for (std::size_t size : kSizes) {
    const std::string at = SizeName(size);
    for (Encoding encoding : {Encoding::kUtf8, Encoding::kCp949}) {
      const std::string_view name = EncodingName(encoding);
      Register(Name({"BM_FloorSrt", name, at}), BM_Floor, Shape::kRealisticSrt, encoding, size);
      Register(Name({"BM_RewriteSrt", name, at}), BM_RewriteSrt, Shape::kRealisticSrt, encoding,
               size);
    }
  }
  // Near-miss timing lines make the timing-line tests fail late at almost
  // every line start instead of at the first unit; loose timing lines are
  // each read field by field and rewritten.
  for (std::size_t size : kShapeSizes) {
    Register(Name({"BM_RewriteSrtShape/near-miss-srt", SizeName(size)}), BM_RewriteSrt,
             Shape::kNearMissSrt, Encoding::kUtf8, size);
    Register(Name({"BM_RewriteSrtShape/loose-srt", SizeName(size)}), BM_RewriteSrt,
             Shape::kLooseSrt, Encoding::kUtf8, size);
  }
  return true;
}();

}  // namespace
}  // namespace carvelin::bench
