#include "BenchSupport.h"

#include <cstring>
#include <map>
#include <new>
#include <tuple>

namespace carvelin::bench {
namespace {

class DiscardFile final : public IOutputFile {
 public:
  explicit DiscardFile(std::size_t& written) : m_written(written) {}
  bool Write(const void*, std::size_t size) override {
    m_written += size;
    return true;
  }
  FileError Commit() override { return {}; }

 private:
  // Refers to the counter inside the BenchFileSystem that made this file, so the file must not
  // outlive that object.
  std::size_t& m_written;
};

// Inputs of 100 MiB are slow to make: keep what is in use, but not so many
// that the benchmarks' own memory is swamped.
constexpr std::size_t kCacheLimit = std::size_t{1} << 30;

}  // namespace

std::string SizeName(std::size_t bytes) {
  // Only whole multiples get the larger unit: 1572864 bytes are 1.5 MiB and become "1536KiB".
  if (bytes >= (1 << 20) && bytes % (1 << 20) == 0) return std::to_string(bytes >> 20) + "MiB";
  if (bytes >= (1 << 10) && bytes % (1 << 10) == 0) return std::to_string(bytes >> 10) + "KiB";
  return std::to_string(bytes) + "B";
}

std::string_view Input(Shape shape, Encoding encoding, std::size_t bytes) {
  using Key = std::tuple<Shape, Encoding, std::size_t>;
  struct Entry {
    std::string bytes;
    std::uint64_t lastUse = 0;
  };
  static std::map<Key, Entry> cache;
  static std::size_t cached = 0;
  static std::uint64_t uses = 0;
  const Key key{shape, encoding, bytes};
  auto it = cache.find(key);
  if (it == cache.end()) {
    std::string input = MakeInput(shape, encoding, bytes);
    input.append(2, '\0');
    // Runs interleaved at random come back to an input at any time: drop
    // the least recently used ones first.
    while (!cache.empty() && cached + input.size() > kCacheLimit) {
      auto oldest = cache.begin();
      for (auto e = cache.begin(); e != cache.end(); ++e) {
        if (e->second.lastUse < oldest->second.lastUse) oldest = e;
      }
      cached -= oldest->second.bytes.size();
      cache.erase(oldest);
    }
    // Counted before the move below, which leaves input's size unspecified. An input larger than
    // the limit empties the cache and is still kept.
    cached += input.size();
    it = cache.emplace(key, Entry{std::move(input), 0}).first;
  }
  it->second.lastUse = ++uses;
  // The two zero bytes count towards the cache but stay outside the view.
  return std::string_view(it->second.bytes.data(), it->second.bytes.size() - 2);
}

void BM_Floor(benchmark::State& state, Shape shape, Encoding encoding, std::size_t size) {
  const std::string_view input = Input(shape, encoding, size);
  Measure(state, input.size(), [&] { RunFloor(input); });
}

FileError BenchFileSystem::ReadAll(std::u16string_view path, FileBytes& out) {
  // Only the input is there: an output named by a choice finds no file to
  // keep, as on a first run.
  if (path != u"/bench/input.smi" && path != u"/bench/input.srt") {
    return {FileError::Kind::kMissing, std::make_error_code(std::errc::no_such_file_or_directory)};
  }
  try {
    out = FileBytes::Allocate(m_input.size());
    std::memcpy(out.data(), m_input.data(), m_input.size());
    return {};
  } catch (const std::bad_alloc&) {
    out = FileBytes();
    return {FileError::Kind::kOutOfMemory, std::make_error_code(std::errc::not_enough_memory)};
  }
}

FileError BenchFileSystem::CreateReplacing(std::u16string_view, std::unique_ptr<IOutputFile>& out) {
  ++m_outputs;
  out = std::make_unique<DiscardFile>(m_bytesWritten);
  return {};
}

}  // namespace carvelin::bench
