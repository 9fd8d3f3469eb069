// The floor: the least work that turning a subtitle file into UTF-8 text
// takes, with no subtitle logic at all. It reads a file whole, decodes it,
// folds its line ends into CR and writes it as UTF-8 behind a byte-order
// mark with CR as CR LF, through one reused block. Carvelin's benchmarks
// and the comparison measure the converters against it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace carvelin::floor {

// Where the encoded blocks go.
class IBlockSink {
 public:
  virtual ~IBlockSink() = default;
  // Returns false when the bytes could not be written.
  [[nodiscard]] virtual bool Write(const std::uint8_t* bytes, std::size_t size) = 0;
};

struct Text {
  std::unique_ptr<char16_t[]> units;
  std::size_t size = 0;
};

// Decodes size bytes, which are followed by two zero bytes: UTF-16LE after
// FF FE; UTF-8 after EF BB BF or when the bytes pass the UTF-8 test; else
// CP949 through iconv. CR LF and LF become CR on the way. Returns false when
// iconv has no CP949 or memory runs out.
bool Decode(const std::uint8_t* bytes, std::size_t size, Text& out);

// Encodes count units as UTF-8 behind EF BB BF, CR as CR LF, through one
// block of kBlockSize bytes. Returns false when a write failed.
constexpr std::size_t kBlockSize = 256 * 1024;
bool EncodeUtf8(const char16_t* units, std::size_t count, IBlockSink& sink);

// Reads the file at path, converts it and writes the result to target.
// Returns false when anything fails.
bool ConvertFile(const std::string& path, const std::string& target);

}  // namespace carvelin::floor
