// Loading bytes in any encoding: whatever arrives, the loaded text holds no
// LF and no U+0000, is never longer than the input, survives a save and a
// reload, and well-formed UTF-8 comes back byte for byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "FuzzChecks.h"
#include "support/MemoryFileSystem.h"
#include "textfile/TextBuffer.h"
#include "textfile/Utf8Writer.h"

namespace {

using carvelin::CTextBuffer;
using carvelin::fuzz::Require;

void RequireLoadedForm(const CTextBuffer& buffer, std::size_t size) {
  Require(buffer.m_pszText != nullptr, "a loaded buffer holds a text");
  Require(buffer.m_nLength >= 0, "the length is not negative");
  Require(static_cast<std::size_t>(buffer.m_nLength) <= size,
          "the text has no more units than the file has bytes");
  const std::u16string_view text(buffer.m_pszText, static_cast<std::size_t>(buffer.m_nLength));
  Require(buffer.m_pszText[buffer.m_nLength] == u'\0', "the text is terminated");
  Require(text.find(u'\n') == std::u16string_view::npos, "the loaded text holds no LF");
  Require(text.find(u'\0') == std::u16string_view::npos, "the loaded text holds no U+0000");
}

// The input with each CR LF, lone CR and lone LF written as CR LF: what a
// load followed by a save makes of well-formed UTF-8.
std::string WithCrLfLineEnds(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' || bytes[i] == '\n') {
      out += "\r\n";
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      out += bytes[i];
    }
  }
  return out;
}

// What a reload of the saved text must give: each surrogate half that is not
// part of a pair was written as U+FFFD.
std::u16string WithLoneSurrogatesReplaced(std::u16string_view text) {
  std::u16string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char16_t u = out[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < out.size() && out[i + 1] >= 0xDC00 &&
        out[i + 1] <= 0xDFFF) {
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      out[i] = u'\xFFFD';
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > carvelin::fuzz::kMaxInputSize) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  CTextBuffer buffer;
  const int loaded = buffer.LoadBytes(data, size);
  if (size < 2) {
    Require(loaded == 0, "a file shorter than two bytes is not loaded");
    Require(buffer.m_pszText == nullptr && buffer.m_nLength == 0, "a failed load leaves no text");
    return 0;
  }
  Require(loaded == 1, "any two bytes or more load");
  RequireLoadedForm(buffer, size);
  const std::u16string_view text(buffer.m_pszText, static_cast<std::size_t>(buffer.m_nLength));

  // The same bytes read through a file system give the same text.
  carvelin::testing::MemoryFileSystem fs;
  fs.Put("in.txt", std::string(input));
  CTextBuffer fromFile;
  Require(fromFile.Load(u"in.txt", fs) == 1, "the file loads as the bytes do");
  Require(
      std::u16string_view(fromFile.m_pszText, static_cast<std::size_t>(fromFile.m_nLength)) == text,
      "the file gives the same text as the bytes");

  // Big-endian UTF-16 is read exactly as the little-endian form.
  if (input.substr(0, 2) == "\xFF\xFE") {
    std::string swapped(input);
    swapped[0] = '\xFE';
    swapped[1] = '\xFF';
    for (std::size_t i = 2; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
    CTextBuffer bigEndian;
    Require(bigEndian.LoadBytes(reinterpret_cast<const std::uint8_t*>(swapped.data()),
                                swapped.size()) == 1,
            "big-endian UTF-16 loads");
    Require(std::u16string_view(bigEndian.m_pszText,
                                static_cast<std::size_t>(bigEndian.m_nLength)) == text,
            "big-endian UTF-16 gives the little-endian text");
  }

  // Saving writes the byte-order mark, then what EncodeUtf8 gives.
  Require(buffer.SaveUtf8(u"out.srt", fs) == 1, "saving to memory succeeds");
  const std::optional<std::string> saved = fs.Get("out.srt");
  Require(saved.has_value(), "the saved file exists");
  carvelin::fuzz::RequireWrittenText(*saved);
  const std::string encoded = CTextBuffer::EncodeUtf8(buffer.m_pszText, buffer.m_nLength);
  Require(saved->substr(carvelin::fuzz::kByteOrderMark.size()) == encoded,
          "the saved body is what EncodeUtf8 gives");

  // The block writer gives the same bytes however the text is cut into
  // appends, a surrogate pair split between two of them included; for a
  // quarter of the inputs, the text starts just before the first block is
  // full, so that it grows in the middle of the text.
  {
    std::string expected(carvelin::fuzz::kByteOrderMark);
    std::unique_ptr<carvelin::IOutputFile> file;
    Require(!fs.CreateReplacing(u"pieces.srt", file), "a file in memory can be started");
    carvelin::Utf8Writer writer(*file);
    if ((data[0] & 0x30) == 0x30) {
      const std::u16string padding(carvelin::Utf8Writer::kFirstBlockSize - 3 - data[1] % 8, u'a');
      writer.Append(padding);
      expected.append(padding.size(), 'a');
    }
    for (std::size_t pos = 0, i = 0; pos < text.size(); ++i) {
      const std::size_t piece = std::min<std::size_t>(1 + data[i % size] % 5, text.size() - pos);
      writer.Append(text.substr(pos, piece));
      pos += piece;
    }
    Require(writer.Finish() && !file->Commit(), "the block writer writes to memory");
    Require(fs.Get("pieces.srt") == expected + encoded, "appends in pieces give the same bytes");
  }

  // Reloading the saved file gives the text back.
  CTextBuffer reloaded;
  Require(
      reloaded.LoadBytes(reinterpret_cast<const std::uint8_t*>(saved->data()), saved->size()) == 1,
      "the saved file loads");
  Require(std::u16string_view(reloaded.m_pszText, static_cast<std::size_t>(reloaded.m_nLength)) ==
              WithLoneSurrogatesReplaced(text),
          "a saved text reloads unchanged");

  // Well-formed UTF-8 without zero bytes survives loading and saving byte for
  // byte, but for its line ends.
  if (input.find('\0') == std::string_view::npos && carvelin::fuzz::IsStrictUtf8(input)) {
    std::string_view body = input;
    if (body.substr(0, 3) == carvelin::fuzz::kByteOrderMark) body.remove_prefix(3);
    Require(encoded == WithCrLfLineEnds(body), "well-formed UTF-8 survives a load and a save");
  }
  return 0;
}
