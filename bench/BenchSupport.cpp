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
  bool Commit() override { return true; }

 private:
  std::size_t& m_written;
};

// Inputs of 100 MiB are slow to make: keep what is in use, but not so many
// that the benchmarks' own memory is swamped.
constexpr std::size_t kCacheLimit = 512u << 20;

}  // namespace

std::string SizeName(std::size_t bytes) {
  if (bytes >= (1 << 20) && bytes % (1 << 20) == 0) return std::to_string(bytes >> 20) + "MiB";
  if (bytes >= (1 << 10) && bytes % (1 << 10) == 0) return std::to_string(bytes >> 10) + "KiB";
  return std::to_string(bytes) + "B";
}

std::string_view Input(Shape shape, Encoding encoding, std::size_t bytes) {
  using Key = std::tuple<Shape, Encoding, std::size_t>;
  static std::map<Key, std::string> cache;
  static std::size_t cached = 0;
  const Key key{shape, encoding, bytes};
  auto it = cache.find(key);
  if (it == cache.end()) {
    std::string input = MakeInput(shape, encoding, bytes);
    input.append(2, '\0');
    if (cached + input.size() > kCacheLimit) {
      cache.clear();
      cached = 0;
    }
    cached += input.size();
    it = cache.emplace(key, std::move(input)).first;
  }
  return std::string_view(it->second.data(), it->second.size() - 2);
}

bool BenchFileSystem::ReadAll(const std::filesystem::path&, FileBytes& out) {
  try {
    out = FileBytes::Allocate(m_input.size());
    std::memcpy(out.data(), m_input.data(), m_input.size());
    return true;
  } catch (const std::bad_alloc&) {
    out = FileBytes();
    return false;
  }
}

std::unique_ptr<IOutputFile> BenchFileSystem::CreateReplacing(const std::filesystem::path&) {
  ++m_outputs;
  return std::make_unique<DiscardFile>(m_bytesWritten);
}

}  // namespace carvelin::bench
