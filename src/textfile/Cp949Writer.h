// Writes UTF-16 text to a file in CP949 (Cp949Encoder), every CR as CR LF.
// A character that CP949 cannot hold ends the output: nothing more is
// written, and the writer tells which character it was and on which line,
// so that the file is discarded rather than left with the character lost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/FileSystem.h"
#include "textfile/TextSink.h"

namespace carvelin {

// A character that an output's encoding cannot hold, and the line of the
// output it stands on (from 1). A lone surrogate half is its own unit.
struct Unencodable {
  char32_t character = 0;
  std::uint64_t line = 0;
  explicit operator bool() const noexcept { return line != 0; }
};

class Cp949Writer final : public ITextSink {
 public:
  static constexpr std::size_t kBlockSize = 64 * 1024;

  // file must outlive the writer. Throws std::bad_alloc when the block
  // cannot be had.
  explicit Cp949Writer(IOutputFile& file);
  Cp949Writer(const Cp949Writer&) = delete;
  Cp949Writer& operator=(const Cp949Writer&) = delete;

  using ITextSink::Append;
  // Encodes count units: CR as 0D 0A, every other unit as its code. Stops at
  // the first unit without one (any surrogate half; a pair, also when split
  // between two calls, is told as its character). A full block is written
  // out; after a failed write nothing more is. Does not throw.
  void Append(const char16_t* text, std::size_t count) override;

  // Writes what is still in the block. Returns true when every unit had a
  // code and every write succeeded. Does not commit the file.
  [[nodiscard]] bool Finish();

  // The first character without a code, if there was one.
  const Unencodable& FirstUnencodable() const noexcept { return m_unencodable; }

 private:
  void Flush();
  void Fail(char32_t character);

  IOutputFile& m_file;
  std::unique_ptr<std::uint8_t[]> m_block;
  std::size_t m_used = 0;
  std::uint64_t m_line = 1;
  char16_t m_pendingHigh = 0;
  bool m_ok = true;
  Unencodable m_unencodable;
};

}  // namespace carvelin
