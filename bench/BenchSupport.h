// What every benchmark shares: the inputs, kept while several benchmarks
// use them; a file system whose one file is the input in hand and whose
// outputs are counted and dropped; and the heap's high-water mark, so that
// memory per input byte stands beside the time.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "floor/FloorConvert.h"
#include "inputs/Inputs.h"
#include "platform/FileSystem.h"
#include "textfile/TextBuffer.h"

namespace carvelin::bench {

// The sizes that every throughput benchmark runs over, 1 KiB to 100 MiB.
inline constexpr std::size_t kSizes[] = {1 << 10, 64 << 10, 1 << 20, 10 << 20, 100 << 20};
// The size at which the hard shapes are set against the realistic file.
inline constexpr std::size_t kShapeSizes[] = {1 << 20, 10 << 20};

// "1KiB", "10MiB"...
std::string SizeName(std::size_t bytes);

// The input of that shape, encoding and size, made once and kept while the
// benchmarks that follow ask for the same one; two zero bytes follow the
// view's last byte. Valid until the next call.
std::string_view Input(Shape shape, Encoding encoding, std::size_t bytes);

// Every path names the input in hand; every output is counted and dropped.
class BenchFileSystem final : public IFileSystem {
 public:
  explicit BenchFileSystem(std::string_view input) : m_input(input) {}
  FileError ReadAll(std::u16string_view path, FileBytes& out) override;
  FileError CreateReplacing(std::u16string_view target, std::unique_ptr<IOutputFile>& out) override;

  std::size_t m_outputs = 0;
  std::size_t m_bytesWritten = 0;

 private:
  std::string_view m_input;
};

// Counts into nothing: where the floor's blocks go.
class DiscardBlocks final : public floor::IBlockSink {
 public:
  bool Write(const std::uint8_t*, std::size_t size) override {
    m_bytes += size;
    return true;
  }
  std::size_t m_bytes = 0;
};

// Gives the heap's free memory back to the system, so that the next
// allocations touch fresh pages.
void ReturnFreeMemory();

// The heap as the replaced operator new sees it.
std::size_t HeapLiveBytes();
std::size_t HeapPeakBytes();
// The number of allocations made so far.
std::size_t HeapAllocations();
// Sets the high-water mark to what is live now.
void ResetHeapPeak();

// Runs body once per iteration and reports bytes per second over input
// bytes, the heap that one run needed beyond what was live before it per
// input byte, and the allocations of one run.
//
// A converter run once per file gets fresh pages for its arrays, and
// touching fresh memory is much of what a conversion costs. In a loop the
// heap would hand the same, already touched memory to every iteration from
// the second on, so for inputs of kFreshFrom and more the free memory goes
// back to the system before each iteration, outside the timing.
inline constexpr std::size_t kFreshFrom = 1 << 20;

template <typename Body>
void Measure(benchmark::State& state, std::size_t inputBytes, Body&& body) {
  std::size_t extra = 0;
  const std::size_t allocationsBefore = HeapAllocations();
  for (auto _ : state) {
    if (inputBytes >= kFreshFrom) {
      state.PauseTiming();
      ReturnFreeMemory();
      state.ResumeTiming();
    }
    const std::size_t before = HeapLiveBytes();
    ResetHeapPeak();
    body();
    extra = std::max(extra, HeapPeakBytes() - before);
  }
  const auto iterations = static_cast<std::size_t>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(iterations * inputBytes));
  state.counters["heap_per_byte"] =
      static_cast<double>(extra) / static_cast<double>(std::max<std::size_t>(inputBytes, 1));
  state.counters["allocs"] = static_cast<double>(HeapAllocations() - allocationsBefore) /
                             static_cast<double>(std::max<std::size_t>(iterations, 1));
}

// The parts joined by "/": a benchmark's name.
inline std::string Name(std::initializer_list<std::string_view> parts) {
  std::string name;
  for (std::string_view part : parts) {
    if (!name.empty()) name += '/';
    name += part;
  }
  return name;
}

// Registers fn(state, args...) under name, timed by the wall clock.
template <typename Fn, typename... Args>
void Register(const std::string& name, Fn&& fn, Args&&... args) {
  benchmark::RegisterBenchmark(name.c_str(), std::forward<Fn>(fn), std::forward<Args>(args)...)
      ->UseRealTime()
      ->Unit(benchmark::kMicrosecond);
}

inline const std::uint8_t* Bytes(std::string_view input) {
  return reinterpret_cast<const std::uint8_t*>(input.data());
}

// The floor's work on input in memory: copy the bytes into fresh memory as
// reading the file would (the converters' benchmarks read through
// BenchFileSystem, which does the same), decode, fold, encode, drop.
inline void RunFloor(std::string_view input) {
  floor::Text text;
  DiscardBlocks sink;
  {
    std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[input.size() + 2]);
    std::memcpy(bytes.get(), input.data(), input.size() + 2);
    if (!floor::Decode(bytes.get(), input.size(), text)) std::abort();
  }
  if (!floor::EncodeUtf8(text.units.get(), text.size, sink)) std::abort();
  benchmark::DoNotOptimize(sink.m_bytes);
}

// The floor's work on the input of that shape, encoding and size: the
// yardstick that the converters' benchmarks are set against.
void BM_Floor(benchmark::State& state, Shape shape, Encoding encoding, std::size_t size);

// The input's text as the program loads it, for benchmarks of the stages
// behind loading.
struct LoadedText {
  CTextBuffer buffer;
  explicit LoadedText(std::string_view input) {
    if (buffer.LoadBytes(Bytes(input), input.size()) != 1) std::abort();
  }
};

}  // namespace carvelin::bench
