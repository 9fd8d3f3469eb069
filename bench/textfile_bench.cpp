// Loading in every encoding, the encoding test, and the UTF-8 codecs, on the
// realistic SAMI file: two classes of Korean and English captions.
#include <cstdint>
#include <memory>

#include "BenchSupport.h"
#include "platform/FileSystem.h"
#include "textfile/TextBuffer.h"
#include "textfile/Utf8Writer.h"

namespace carvelin::bench {
namespace {

// Times the steps between a file's bytes and its UTF-16 text, in both directions, on one realistic
// input per encoding and size. Each benchmark prepares its input outside the lambda given to
// Measure, so only the step under test is inside it, and passes input.size() as the byte count.
// Steps that report failure abort the program, so a failed conversion cannot pass for a fast one.
// The initializer at the end registers every combination.
constexpr Encoding kEncodings[] = {Encoding::kUtf8, Encoding::kUtf8Bom, Encoding::kUtf16Le,
                                   Encoding::kUtf16Be, Encoding::kCp949};

void BM_LoadBytes(benchmark::State& state, Encoding encoding, std::size_t size) {
  const std::string_view input = Input(Shape::kRealisticSami, encoding, size);
  Measure(state, input.size(), [&] {
    // A new buffer in each pass keeps text or storage from an earlier load out of the measurement.
    CTextBuffer buffer;
    if (buffer.LoadBytes(Bytes(input), input.size()) != 1) std::abort();
    // Makes the result count as used, so that the compiler cannot drop the work that produced it.
    benchmark::DoNotOptimize(buffer.m_pszText);
  });
}

// The floor's decoding with folded line ends, on the same input.
void BM_FloorDecode(benchmark::State& state, Encoding encoding, std::size_t size) {
  const std::string_view input = Input(Shape::kRealisticSami, encoding, size);
  Measure(state, input.size(), [&] {
    floor::Text text;
    // Decode reports success as a bool, where LoadBytes above must return exactly 1.
    if (!floor::Decode(Bytes(input), input.size(), text)) std::abort();
    benchmark::DoNotOptimize(text.units.get());
  });
}

// The test reads every byte of a file that passes it: UTF-8 without a mark.
void BM_DetectEncoding(benchmark::State& state, std::size_t size) {
  const std::string_view input = Input(Shape::kRealisticSami, Encoding::kUtf8, size);
  Measure(state, input.size(), [&] {
    benchmark::DoNotOptimize(CTextBuffer::DetectEncoding(Bytes(input), input.size() + 1));
  });
}

// Decodes to a string of its own, without the CTextBuffer object that BM_LoadBytes fills.
void BM_DecodeUtf8(benchmark::State& state, std::size_t size) {
  const std::string_view input = Input(Shape::kRealisticSami, Encoding::kUtf8, size);
  Measure(state, input.size(), [&] {
    std::u16string text = CTextBuffer::DecodeUtf8(Bytes(input), input.size());
    benchmark::DoNotOptimize(text.data());
  });
}

void BM_EncodeUtf8(benchmark::State& state, std::size_t size) {
  const std::string_view input = Input(Shape::kRealisticSami, Encoding::kUtf8, size);
  // Decoded once, ahead of the measured part, so that the figure covers encoding alone.
  const LoadedText loaded(input);
  // The byte count is the size of the UTF-8 input, not the number of UTF-16 units encoded, which
  // keeps the figure comparable with the decoding benchmarks.
  Measure(state, input.size(), [&] {
    std::string bytes = CTextBuffer::EncodeUtf8(loaded.buffer.m_pszText, loaded.buffer.m_nLength);
    benchmark::DoNotOptimize(bytes.data());
  });
}

// An output that accepts everything and stores nothing, so that BM_Utf8Writer measures the writer
// without any disk work. Write must return true, since false would report a failed write.
class DiscardOutput final : public IOutputFile {
 public:
  bool Write(const void*, std::size_t) override { return true; }
  FileError Commit() override { return {}; }
};

void BM_Utf8Writer(benchmark::State& state, std::size_t size) {
  const std::string_view input = Input(Shape::kRealisticSami, Encoding::kUtf8, size);
  const LoadedText loaded(input);
  Measure(state, input.size(), [&] {
    // File and writer are made anew in each pass, because Finish ends the writer's output. The
    // file comes first, as the writer is built on it.
    DiscardOutput file;
    Utf8Writer writer(file);
    writer.Append(loaded.buffer.m_pszText, static_cast<std::size_t>(loaded.buffer.m_nLength));
    if (!writer.Finish()) std::abort();
  });
}

// The value itself carries nothing: initializing it runs the lambda during static initialization,
// which registers the benchmarks before main starts.
const bool registered = [] {
  for (std::size_t size : kSizes) {
    const std::string at = SizeName(size);
    for (Encoding encoding : kEncodings) {
      const std::string_view name = EncodingName(encoding);
      Register(Name({"BM_LoadBytes", name, at}), BM_LoadBytes, encoding, size);
      // Big-endian UTF-16 gets no floor benchmark, so of the five encodings loaded at each size,
      // four have a floor figure to compare with.
      if (encoding != Encoding::kUtf16Be) {
        Register(Name({"BM_FloorDecode", name, at}), BM_FloorDecode, encoding, size);
      }
    }
    Register(Name({"BM_DetectEncoding/utf8", at}), BM_DetectEncoding, size);
    Register(Name({"BM_DecodeUtf8/utf8", at}), BM_DecodeUtf8, size);
    Register(Name({"BM_EncodeUtf8/utf8", at}), BM_EncodeUtf8, size);
    Register(Name({"BM_Utf8Writer/utf8", at}), BM_Utf8Writer, size);
  }
  return true;
}();

}  // namespace
}  // namespace carvelin::bench
