#include "textfile/TextBuffer.h"

#include <cstring>
#include <limits>
#include <new>
#include <string_view>

#include "platform/AnsiCodePage.h"
#include "textfile/LineEnds.h"
#include "textfile/Utf16Decoder.h"
#include "textfile/Utf8Decoder.h"
#include "textfile/Utf8Encoder.h"
#include "textfile/Utf8Writer.h"

namespace carvelin {

namespace {

// Decodes the file's bytes by their encoding into an array of the largest
// size the text can have, then folds the line ends in place. The file's
// bytes are released as soon as they are decoded, so at most the bytes and
// one array of the text are alive at a time.
bool DecodeFile(FileBytes file, std::unique_ptr<char16_t[]>& text, std::size_t& length) {
  const std::size_t size = file.size();
  if (size < 2) return false;
  const std::uint8_t* bytes = file.data();
  const int encoding = CTextBuffer::DetectEncoding(bytes, size + 1);
  std::size_t room = 0;
  std::size_t decoded = 0;
  switch (encoding) {
    case encodingUtf16Le:
    case encodingUtf16Be:
      room = (size - 2) / 2 + 1;
      text = std::make_unique_for_overwrite<char16_t[]>(room);
      decoded = detail::DecodeUtf16Into(bytes + 2, size - 2, encoding == encodingUtf16Be, text.get());
      break;
    case encodingUtf8Bom:
      room = size - 3 + 1;
      text = std::make_unique_for_overwrite<char16_t[]>(room);
      decoded = detail::DecodeUtf8Into(bytes + 3, size - 3, text.get());
      break;
    case encodingUtf8:
      room = size + 1;
      text = std::make_unique_for_overwrite<char16_t[]>(room);
      decoded = detail::DecodeUtf8Into(bytes, size, text.get());
      break;
    default:
      room = size + 1;
      text = std::make_unique_for_overwrite<char16_t[]>(room);
      decoded = DecodeAnsi(bytes, size, text.get());
      break;
  }
  file = FileBytes();
  length = detail::FoldLineEnds(text.get(), decoded);
  return true;
}

// How many of the first count units are written out: all of them, or up to
// and with the first U+0000, which is written as 00 and ends the output.
std::size_t UnitsToEncode(const char16_t* text, std::int32_t count) {
  if (text == nullptr || count <= 0) return 0;
  const std::u16string_view units(text, static_cast<std::size_t>(count));
  const std::size_t nul = units.find(u'\0');
  return nul == std::u16string_view::npos ? units.size() : nul + 1;
}

}  // namespace

int CTextBuffer::Load(const std::filesystem::path& path, IFileSystem& fs) noexcept {
  Attach(nullptr, 0);
  try {
    FileBytes file;
    if (!fs.ReadAll(path, file)) return 0;
    std::unique_ptr<char16_t[]> text;
    std::size_t length = 0;
    if (!DecodeFile(std::move(file), text, length)) return 0;
    Attach(std::move(text), static_cast<std::int32_t>(length));
    return 1;
  } catch (...) {
    return 0;
  }
}

int CTextBuffer::LoadBytes(const std::uint8_t* bytes, std::size_t size) noexcept {
  Attach(nullptr, 0);
  try {
    if (size >= IFileSystem::kMaxFileSize) return 0;
    FileBytes file = FileBytes::Allocate(size);
    if (size > 0) std::memcpy(file.data(), bytes, size);
    std::unique_ptr<char16_t[]> text;
    std::size_t length = 0;
    if (!DecodeFile(std::move(file), text, length)) return 0;
    Attach(std::move(text), static_cast<std::int32_t>(length));
    return 1;
  } catch (...) {
    return 0;
  }
}

int CTextBuffer::DetectEncoding(const std::uint8_t* bytes, std::size_t count) noexcept {
  if (count >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return encodingUtf16Le;
  if (count >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return encodingUtf16Be;
  if (count >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) return encodingUtf8Bom;
  return detail::TestUtf8(bytes, count) == detail::Utf8TestResult::utf8 ? encodingUtf8 : encodingAnsi;
}

std::u16string CTextBuffer::DecodeUtf8(const std::uint8_t* bytes, std::size_t count) {
  auto units = std::make_unique_for_overwrite<char16_t[]>(count + 1);
  const std::size_t n = detail::DecodeUtf8Into(bytes, count, units.get());
  return std::u16string(units.get(), n);
}

int CTextBuffer::SaveUtf8(const std::filesystem::path& path, IFileSystem& fs) const noexcept {
  try {
    std::unique_ptr<IOutputFile> file = fs.CreateReplacing(path);
    if (!file) return 0;
    {
      Utf8Writer writer(*file);
      writer.Append(m_pszText, UnitsToEncode(m_pszText, m_nLength));
      if (!writer.Finish()) return 0;
    }
    return file->Commit() ? 1 : 0;
  } catch (...) {
    return 0;
  }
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
