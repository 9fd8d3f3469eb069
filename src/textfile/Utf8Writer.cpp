/*
 * Encodes UTF-16 text as UTF-8 into a memory block that doubles as it fills and, once at full
 * size, is written out and reused. A high surrogate ending one Append is carried into the next, so
 * Finish must come last to settle it and write the remaining bytes before the file is committed.
 * To protect existing files, the same compose code can run against a file system that compares
 * bytes instead of storing them.
 */
#include "textfile/Utf8Writer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

#include "text/Utf8Encoder.h"

namespace carvelin {

namespace {

constexpr std::uint8_t kByteOrderMark[] = {0xEF, 0xBB, 0xBF};

}  // namespace

Utf8Writer::Utf8Writer(IOutputFile& file, bool byteOrderMark)
    : m_file(file), m_block(std::make_unique_for_overwrite<std::uint8_t[]>(kFirstBlockSize)) {
  if (!byteOrderMark) return;
  // The mark waits in the block like any other bytes, so even an empty text gives a file of 3
  // bytes.
  std::copy(std::begin(kByteOrderMark), std::end(kByteOrderMark), m_block.get());
  m_used = sizeof kByteOrderMark;
}

Utf8Writer::~Utf8Writer() = default;

void Utf8Writer::Append(const char16_t* text, std::size_t count) {
  while (count > 0 && m_ok) {
    // Room for one unit is secured first, so the subtraction below cannot wrap and each pass takes
    // at least one unit.
    if (m_capacity - m_used < detail::MaxUtf8Bytes(1)) MakeRoom();
    const std::size_t room = m_capacity - m_used;
    // As many units as surely fit in what is left of the block.
    const std::size_t units = std::min(count, (room - detail::MaxUtf8Bytes(0)) / 3);
    std::uint8_t* end = detail::EncodeUtf8Units(text, units, m_block.get() + m_used, m_pendingHigh);
    m_used = static_cast<std::size_t>(end - m_block.get());
    text += units;
    count -= units;
  }
}

bool Utf8Writer::Finish() {
  // The carried surrogate may still need bytes of its own, so a nearly full block is emptied
  // first.
  if (m_capacity - m_used < detail::MaxUtf8Bytes(0)) Flush();
  std::uint8_t* end = detail::FinishUtf8Units(m_block.get() + m_used, m_pendingHigh);
  m_used = static_cast<std::size_t>(end - m_block.get());
  Flush();
  return m_ok;
}

void Utf8Writer::MakeRoom() {
  if (m_capacity < kBlockSize) {
    try {
      // Members change only after the allocation and the copy, so a bad_alloc leaves the old block
      // usable for the flush below.
      auto bigger = std::make_unique_for_overwrite<std::uint8_t[]>(2 * m_capacity);
      std::copy_n(m_block.get(), m_used, bigger.get());
      m_block = std::move(bigger);
      m_capacity *= 2;
      return;
    } catch (const std::bad_alloc&) {
      // The smaller block only costs more writes.
    }
  }
  Flush();
}

void Utf8Writer::Flush() {
  // After one failed write m_ok stays false and later bytes are thrown away. The block is emptied
  // even then, so encoding always finds room.
  if (m_used > 0 && m_ok) m_ok = m_file.Write(m_block.get(), m_used);
  m_used = 0;
}

FileError WriteUtf8File(std::u16string_view target, IFileSystem& fs,
                        const std::function<void(ITextSink&)>& compose) noexcept {
  try {
    std::unique_ptr<IOutputFile> file;
    if (const FileError error = fs.CreateReplacing(target, file)) return error;
    {
      Utf8Writer writer(*file);
      compose(writer);
      // A failed write makes the commit fail with its reason.
      if (!writer.Finish()) {
        const FileError error = file->Commit();
        return error ? error
                     : FileError{FileError::Kind::kCannotWrite,
                                 std::make_error_code(std::errc::io_error)};
      }
    }
    return file->Commit();
  } catch (const std::bad_alloc&) {
    // Out of memory; the file, if started, is discarded unwritten.
    return {FileError::Kind::kCannotWrite, std::make_error_code(std::errc::not_enough_memory)};
  }
}

namespace {

// Takes an output's bytes and, once committed, tells same whether they are
// exactly expected's.
class ComparingOutput final : public IOutputFile {
 public:
  ComparingOutput(const FileBytes& expected, bool& same) : m_expected(expected), m_same(same) {}

  bool Write(const void* data, std::size_t size) override {
    // m_equal is tested first because m_at may pass the expected size after a mismatch, and the
    // subtraction would then wrap. With 10 bytes expected and 8 matched, a write of 4 fails 4 <=
    // 2; m_at becomes 12, and later writes skip the comparison.
    m_equal = m_equal && size <= m_expected.size() - m_at &&
              (size == 0 || std::memcmp(m_expected.data() + m_at, data, size) == 0);
    m_at += size;
    // A difference is no write failure: compose runs to its end, and the verdict comes from
    // Commit.
    return true;
  }
  FileError Commit() override {
    // The length check catches an output that is only a beginning of the file, such as 8 matching
    // bytes of 10.
    m_same = m_equal && m_at == m_expected.size();
    return {};
  }

 private:
  const FileBytes& m_expected;
  // Refers to the file system's flag, because the verdict is read after this object is gone; the
  // file system must outlive it.
  bool& m_same;
  std::size_t m_at = 0;
  bool m_equal = true;
};

// Hands out a ComparingOutput for the output started.
class ComparingFileSystem final : public IFileSystem {
 public:
  explicit ComparingFileSystem(const FileBytes& expected) : m_expected(expected) {}

  FileError ReadAll(std::u16string_view, FileBytes&) override {
    return {FileError::Kind::kUnreadable, std::make_error_code(std::errc::operation_not_supported)};
  }
  FileError CreateReplacing(std::u16string_view, std::unique_ptr<IOutputFile>& out) override {
    try {
      out = std::make_unique<ComparingOutput>(m_expected, m_same);
      return {};
    } catch (const std::bad_alloc&) {
      out.reset();
      return {FileError::Kind::kCannotWrite, std::make_error_code(std::errc::not_enough_memory)};
    }
  }

  // True once the output was committed holding exactly the expected bytes.
  bool Same() const { return m_same; }

 private:
  const FileBytes& m_expected;
  bool m_same = false;
};

}  // namespace

FileError WriteFileIfOurs(std::u16string_view target, IFileSystem& fs, bool replace,
                          const std::function<FileError(IFileSystem&)>& write) noexcept {
  if (replace) return write(fs);
  try {
    FileBytes existing;
    const FileError read = fs.ReadAll(target, existing);
    // Running out of memory says nothing about whether the file is ours, so it must not lead to
    // the write below.
    if (read.kind == FileError::Kind::kOutOfMemory) {
      return {FileError::Kind::kCannotWrite, std::make_error_code(std::errc::not_enough_memory)};
    }
    if (read) return write(fs);
    // The bytes are compared as they are composed; none of them is kept.
    ComparingFileSystem comparing(existing);
    // Errors of write itself, including a cancelled text, come before the verdict; otherwise an
    // uncommitted output would be reported as kNotReplaced.
    if (const FileError error = write(comparing)) return error;
    // The file already holds these exact bytes, so this is a success without touching it.
    if (comparing.Same()) return {};
    return {FileError::Kind::kNotReplaced, std::make_error_code(std::errc::file_exists)};
  } catch (const std::bad_alloc&) {
    return {FileError::Kind::kCannotWrite, std::make_error_code(std::errc::not_enough_memory)};
  }
}

FileError WriteUtf8FileIfOurs(std::u16string_view target, IFileSystem& fs,
                              const std::function<void(ITextSink&)>& compose,
                              bool replace) noexcept {
  return WriteFileIfOurs(target, fs, replace,
                         [&](IFileSystem& to) { return WriteUtf8File(target, to, compose); });
}

}  // namespace carvelin
