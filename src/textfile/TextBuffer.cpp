#include "textfile/TextBuffer.h"

#include <new>
#include <string_view>
#include <system_error>

#include "text/Utf8Encoder.h"
#include "text/WordScan.h"
#include "textfile/AnsiDecoder.h"
#include "textfile/Utf16Decoder.h"
#include "textfile/Utf8Decoder.h"
#include "textfile/Utf8Writer.h"

namespace carvelin {

namespace {

// The encoding that a byte-order mark at the start of size bytes gives, or
// kUnmarked.
constexpr int kUnmarked = -1;
int MarkedEncoding(const std::uint8_t* bytes, std::size_t size) {
  if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return encodingUtf16Le;
  if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return encodingUtf16Be;
  if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) return encodingUtf8Bom;
  return kUnmarked;
}

// The encoding of size bytes; the same as DetectEncoding over size + 1
// bytes whose last is zero, without needing that byte (the test takes bytes
// past its count as zero).
int EncodingOf(const std::uint8_t* bytes, std::size_t size) {
  const int marked = MarkedEncoding(bytes, size);
  if (marked != kUnmarked) return marked;
  return detail::TestUtf8(bytes, size) == detail::Utf8TestResult::utf8 ? encodingUtf8
                                                                       : encodingAnsi;
}

// Decodes size bytes by their encoding into an array of the largest size
// the text can have, with line ends folded on the way. Returns false for
// fewer than 2 bytes. Throws std::bad_alloc.
bool DecodeText(const std::uint8_t* bytes, std::size_t size, std::unique_ptr<char16_t[]>& text,
                std::size_t& length) {
  if (size < 2) return false;
  switch (MarkedEncoding(bytes, size)) {
    case encodingUtf16Le:
    case encodingUtf16Be:
      text = std::make_unique_for_overwrite<char16_t[]>((size - 2) / 2 + 1);
      length =
          detail::DecodeUtf16FoldingLineEnds(bytes + 2, size - 2, bytes[0] == 0xFE, text.get());
      break;
    case encodingUtf8Bom:
      text = std::make_unique_for_overwrite<char16_t[]>(size - 3 + 1);
      length = detail::DecodeUtf8FoldingLineEnds(bytes + 3, size - 3, text.get());
      break;
    default:
      // Decoding as UTF-8 applies the UTF-8 test on the way; when the bytes
      // fail it, the code page starts over from the first byte. Text with no
      // byte above 7F, which the test sends to the code page, comes out the
      // same from either.
      text = std::make_unique_for_overwrite<char16_t[]>(size + 1);
      if (!detail::DecodeUtf8FoldingLineEndsIfUtf8(bytes, size, text.get(), length)) {
        length = DecodeAnsiFoldingLineEnds(bytes, size, text.get());
      }
      break;
  }
  text[length] = 0;
  return true;
}

// How many of the first count units are written out: all of them, or up to
// and with the first U+0000, which is written as 00 and ends the output.
std::size_t UnitsToEncode(const char16_t* text, std::int32_t count) {
  if (text == nullptr || count <= 0) return 0;
  const char16_t* const end = text + count;
  const char16_t* const nul = detail::FindUnit(text, end, u'\0');
  return static_cast<std::size_t>(nul - text) + (nul == end ? 0 : 1);
}

}  // namespace

int CTextBuffer::Load(std::u16string_view path, IFileSystem& fs) noexcept {
  return !LoadFile(path, fs) && m_pszText != nullptr ? 1 : 0;
}

FileError CTextBuffer::LoadFile(std::u16string_view path, IFileSystem& fs) noexcept {
  Attach(nullptr, 0);
  try {
    std::unique_ptr<char16_t[]> text;
    std::size_t length = 0;
    {
      // The file's bytes are released as soon as they are decoded, so at
      // most the bytes and the text are held at once.
      FileBytes file;
      if (const FileError error = fs.ReadAll(path, file)) return error;
      if (!DecodeText(file.data(), file.size(), text, length)) return {};
    }
    Attach(std::move(text), static_cast<std::int32_t>(length));
    return {};
  } catch (const std::bad_alloc&) {
    return {FileError::Kind::kOutOfMemory, std::make_error_code(std::errc::not_enough_memory)};
  }
}

int CTextBuffer::LoadBytes(const std::uint8_t* bytes, std::size_t size) noexcept {
  Attach(nullptr, 0);
  try {
    if (size >= IFileSystem::kMaxFileSize) return 0;
    std::unique_ptr<char16_t[]> text;
    std::size_t length = 0;
    if (!DecodeText(bytes, size, text, length)) return 0;
    Attach(std::move(text), static_cast<std::int32_t>(length));
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int CTextBuffer::DetectEncoding(const std::uint8_t* bytes, std::size_t count) noexcept {
  return EncodingOf(bytes, count);
}

std::u16string CTextBuffer::DecodeUtf8(const std::uint8_t* bytes, std::size_t count) {
  auto units = std::make_unique_for_overwrite<char16_t[]>(count + 1);
  const std::size_t n = detail::DecodeUtf8Into(bytes, count, units.get());
  return std::u16string(units.get(), n);
}

int CTextBuffer::SaveUtf8(std::u16string_view path, IFileSystem& fs) const noexcept {
  return SaveUtf8File(path, fs) ? 0 : 1;
}

FileError CTextBuffer::SaveUtf8File(std::u16string_view path, IFileSystem& fs) const noexcept {
  return WriteUtf8File(path, fs, [this](ITextSink& sink) {
    sink.Append(m_pszText, UnitsToEncode(m_pszText, m_nLength));
  });
}

std::string CTextBuffer::EncodeUtf8(const char16_t* text, std::int32_t count) {
  const std::size_t n = UnitsToEncode(text, count);
  if (n == 0) return {};
  std::string out(detail::MaxUtf8Bytes(n), '\0');
  auto* begin = reinterpret_cast<std::uint8_t*>(out.data());
  char16_t pending = 0;
  std::uint8_t* end = detail::EncodeUtf8Units(text, n, begin, pending);
  end = detail::FinishUtf8Units(end, pending);
  out.resize(static_cast<std::size_t>(end - begin));
  return out;
}

void CTextBuffer::Attach(std::unique_ptr<char16_t[]> text, std::int32_t length) noexcept {
  m_storage = std::move(text);
  m_pszText = m_storage.get();
  m_nLength = m_pszText ? length : 0;
}

}  // namespace carvelin
