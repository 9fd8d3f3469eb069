// Writes UTF-16 text to a file as UTF-8 behind a byte-order mark, every CR
// as CR LF, encoding into one reused block so that no copy of the whole
// output is ever held. The block starts small and doubles as output arrives,
// up to its full size, so a short output touches little memory and a long
// one is written in full blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/FileSystem.h"
#include "textfile/TextSink.h"

namespace carvelin {

class Utf8Writer final : public ITextSink {
 public:
  static constexpr std::size_t kFirstBlockSize = 4 * 1024;
  static constexpr std::size_t kBlockSize = 256 * 1024;

  // Starts the output with EF BB BF, unless byteOrderMark is false (for the
  // players and parsers that lose the first cue behind one). file must
  // outlive the writer. Throws std::bad_alloc when the first block cannot be
  // had.
  explicit Utf8Writer(IOutputFile& file, bool byteOrderMark = true);
  ~Utf8Writer() override;
  Utf8Writer(const Utf8Writer&) = delete;
  Utf8Writer& operator=(const Utf8Writer&) = delete;

  using ITextSink::Append;
  // Encodes count units: CR as 0D 0A, a surrogate pair as one 4-byte form
  // (also when the pair is split between two calls), a lone surrogate half
  // as EF BF BD, every other unit (U+0000 too) as its 1-, 2- or 3-byte form.
  // A full block is written out; after a failed write nothing more is.
  // Does not throw: when a bigger block cannot be had, the one in hand is
  // written out and reused.
  void Append(const char16_t* text, std::size_t count) override;

  // Writes what is still in the block. Returns true when every write so far
  // succeeded. Does not commit the file.
  [[nodiscard]] bool Finish();

 private:
  // Makes room for at least one more unit: a block below its full size
  // doubles, keeping what it holds; a full one is written out.
  void MakeRoom();
  void Flush();

  IOutputFile& m_file;
  std::unique_ptr<std::uint8_t[]> m_block;
  std::size_t m_capacity = kFirstBlockSize;
  std::size_t m_used = 0;
  char16_t m_pendingHigh = 0;
  bool m_ok = true;
};

// Writes one whole output file: starts a file replacing target, lets compose
// write its text through a Utf8Writer, and commits it. Returns no error when
// the file is in place; otherwise (kind kCannotWrite) the error of the step
// that failed, or not_enough_memory when compose threw, and neither a
// partial file nor a change to an earlier file of that name is left. Never
// throws.
[[nodiscard]] FileError WriteUtf8File(std::u16string_view target, IFileSystem& fs,
                                      const std::function<void(ITextSink&)>& compose) noexcept;

// WriteUtf8File for an output named by one of the run's choices (a declared
// language, say) rather than as its input's format names it: such a name
// is one users give their own files. A file already at target is replaced
// only when replace is set; when it holds exactly the bytes compose would
// write it is left as it is (no error); otherwise nothing is written and
// the error is kNotReplaced. A target that cannot be read for another
// reason is written as by WriteUtf8File, which reports what is wrong with
// it. compose may be called twice. Never throws.
[[nodiscard]] FileError WriteUtf8FileIfOurs(std::u16string_view target, IFileSystem& fs,
                                            const std::function<void(ITextSink&)>& compose,
                                            bool replace) noexcept;

// The rule of WriteUtf8FileIfOurs for any writer: write(fs) makes the file
// at target; write may be called twice, the first time with a file system
// that only compares the bytes made with the file already at target. Never
// throws; write must not throw either.
[[nodiscard]] FileError WriteFileIfOurs(
    std::u16string_view target, IFileSystem& fs, bool replace,
    const std::function<FileError(IFileSystem&)>& write) noexcept;

}  // namespace carvelin
