// Loads a subtitle file in any supported encoding into UTF-16 text whose
// line ends are single CRs, and saves UTF-16 text as UTF-8 with a byte-order
// mark and CR LF line ends. The one place where the program meets bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace carvelin {

// What DetectEncoding finds.
enum TextEncoding : int {
  encodingUtf16Le = 0,  // begins with FF FE
  encodingAnsi = 1,     // no byte above 7F, or the bytes fail the UTF-8 test: CP949
  encodingUtf8 = 2,     // no byte-order mark, passes the UTF-8 test
  encodingUtf8Bom = 3,  // begins with EF BB BF
  encodingUtf16Be = 4,  // begins with FE FF
};

class CTextBuffer {
 public:
  CTextBuffer() = default;
  CTextBuffer(const CTextBuffer&) = delete;
  CTextBuffer& operator=(const CTextBuffer&) = delete;

  // Reads and decodes the file at path (path text, see PathToText). Returns
  // 1 when the buffer then holds the file's text, 0 when the file is
  // missing, unreadable, shorter than 2 bytes or 2 GiB or larger, or memory
  // runs out; the buffer then holds no text. Any earlier text is released in
  // both cases.
  [[nodiscard]] int Load(std::u16string_view path, IFileSystem& fs = SystemFileSystem()) noexcept;

  // Load, saying why it failed: the file system's error when the file could
  // not be read, kOutOfMemory when its text did not fit in memory. A file
  // shorter than 2 bytes is read without error but gives no text (m_pszText
  // stays null): it holds nothing to convert.
  [[nodiscard]] FileError LoadFile(std::u16string_view path,
                                   IFileSystem& fs = SystemFileSystem()) noexcept;

  // The same as Load, on size bytes already in memory (no zero bytes needed
  // behind them).
  [[nodiscard]] int LoadBytes(const std::uint8_t* bytes, std::size_t size) noexcept;

  // The encoding of count bytes (a TextEncoding value). Reads nothing past
  // count: a form that count cuts short fails the UTF-8 test, as it does
  // against the zero byte behind a file.
  [[nodiscard]] static int DetectEncoding(const std::uint8_t* bytes, std::size_t count) noexcept;

  // Decodes count bytes of UTF-8 up to the first zero byte where a form
  // begins (or a form such as C0 80 that decodes to U+0000), without
  // folding line ends. Reads nothing past count. Throws std::bad_alloc.
  static std::u16string DecodeUtf8(const std::uint8_t* bytes, std::size_t count);

  // Writes the first m_nLength units of the text to path as UTF-8 with the
  // byte-order mark, CR as CR LF, replacing any file of that name. Returns 1
  // on success; 0 when the file could not be written, and then neither a
  // partial file nor a change to an earlier file of that name is left.
  [[nodiscard]] int SaveUtf8(std::u16string_view path,
                             IFileSystem& fs = SystemFileSystem()) const noexcept;

  // SaveUtf8, saying why it failed (kind kCannotWrite).
  [[nodiscard]] FileError SaveUtf8File(std::u16string_view path,
                                       IFileSystem& fs = SystemFileSystem()) const noexcept;

  // The UTF-8 bytes that SaveUtf8 writes behind the byte-order mark for the
  // first count units of text (none when count is 0 or less). A U+0000 unit
  // is written as 00 and ends it. Throws std::bad_alloc.
  static std::string EncodeUtf8(const char16_t* text, std::int32_t count);

  // Takes ownership of text, which holds length units followed by U+0000.
  void Attach(std::unique_ptr<char16_t[]> text, std::int32_t length) noexcept;

  // Number of units in the text before its terminating U+0000.
  std::int32_t m_nLength = 0;
  // The text, ended by U+0000 and owned by the buffer; null while the buffer
  // holds no text. Callers may write into it (the SAMI converter cuts it).
  char16_t* m_pszText = nullptr;

 private:
  std::unique_ptr<char16_t[]> m_storage;
};

}  // namespace carvelin
