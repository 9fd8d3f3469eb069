// Caption text cleaning on its own, over any UTF-16 units: the result holds
// no U+0000, no empty line, no space before a line end and no white space at
// its end; every "<" in it opens one of the tags the cleaning writes; it
// grows only by the one unit a rewritten font tag may add; it depends on the
// range alone, not on the text around it; reused working storage gives the
// same results; and text without markup is only tidied.
//
// The first input byte chooses how the rest becomes units: an even byte,
// one unit per byte (readable markup, so the dictionary applies); an odd
// byte, little-endian pairs (any unit).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzChecks.h"
#include "sami/SamiConverter.h"
#include "text/CharRules.h"

namespace {

using carvelin::CSamiConverter;
using carvelin::fuzz::Require;

std::u16string ToUnits(const std::uint8_t* data, std::size_t size) {
  std::u16string units;
  if (size == 0) return units;
  if (data[0] % 2 == 0) {
    for (std::size_t i = 1; i < size; ++i) units += static_cast<char16_t>(data[i]);
  } else {
    for (std::size_t i = 1; i + 1 < size; i += 2)
      units += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  }
  return units;
}

std::u16string Clean(std::u16string_view units) {
  // A copy of exactly the range, so that a read outside it is caught.
  const std::size_t n = units.size();
  const auto exact = std::make_unique<char16_t[]>(n);
  units.copy(exact.get(), n);
  return CSamiConverter::CleanCaptionText(exact.get(), 0, static_cast<std::int32_t>(n) - 1);
}

// True when every "<" of caption opens a tag that the cleaning writes.
bool HasOnlyWrittenTags(std::u16string_view caption) {
  static constexpr std::u16string_view kTags[] = {u"<b>",  u"<i>",  u"<u>",    u"</b>",
                                                  u"</i>", u"</u>", u"</font>"};
  std::size_t pos = 0;
  while ((pos = caption.find(u'<', pos)) != std::u16string_view::npos) {
    const std::u16string_view rest = caption.substr(pos);
    bool known = false;
    for (const std::u16string_view tag : kTags) known = known || rest.starts_with(tag);
    if (known) {
      ++pos;
      continue;
    }
    // "<font " and its attributes, trimmed, up to the ">".
    if (!rest.starts_with(u"<font ")) return false;
    const std::size_t close = rest.find(u'>');
    if (close == std::u16string_view::npos) return false;
    const std::u16string_view attributes = rest.substr(6, close - 6);
    if (carvelin::Trim(attributes) != attributes) return false;
    pos += close + 1;
  }
  return true;
}

// What cleaning makes of text without "<" and "&": it is only tidied. The
// spaces before each line end go, then every run of line ends becomes one,
// then white space goes from both ends.
std::u16string Tidied(std::u16string_view units) {
  std::u16string text(units);
  text += u'\r';
  const std::u16string_view kept =
      carvelin::TrimLeft(std::u16string_view(text).substr(0, text.find(u'\0')));
  std::u16string tidied;
  for (const char16_t u : kept) {
    if (u == u'\r') {
      while (!tidied.empty() && tidied.back() == u' ') tidied.pop_back();
      if (!tidied.empty() && tidied.back() == u'\r') continue;
    }
    tidied += u;
  }
  return std::u16string(carvelin::TrimRight(tidied));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > carvelin::fuzz::kMaxInputSize) return 0;
  const std::u16string units = ToUnits(data, size);
  const std::u16string caption = Clean(units);

  Require(caption.find(u'\0') == std::u16string::npos, "a caption holds no U+0000");
  Require(caption.find(u"\r\r") == std::u16string::npos, "a caption holds no empty line");
  Require(caption.find(u" \r") == std::u16string::npos, "no space stands before a line end");
  Require(caption.empty() || !carvelin::IsWhiteSpace(caption.back()),
          "a caption does not end in white space");
  Require(caption.size() <= units.size() + units.size() / 6 + 2,
          "a caption grows only by rewritten font tags");
  // A U+0000 inside a tag ends the caption there, in the middle of the tag;
  // loaded text never holds one.
  if (units.find(u'\0') == std::u16string::npos) {
    Require(HasOnlyWrittenTags(caption), "every tag in a caption is one the cleaning writes");
  }
  if (units.find_first_of(u"<&") == std::u16string::npos) {
    Require(caption == Tidied(units), "text without markup is only tidied");
  }

  // The units around the range change nothing, even when they would
  // continue a tag or an entity.
  const std::u16string around = u"<font &nbsp" + units + u"nbsp; x>";
  const auto first = static_cast<std::int32_t>(11);
  Require(CSamiConverter::CleanCaptionText(
              around.data(), first, first + static_cast<std::int32_t>(units.size()) - 1) == caption,
          "a caption depends on its range alone");

  // Cleaning the three thirds with reused storage gives what cleaning each
  // afresh gives.
  CSamiConverter::CleaningBuffers buffers;
  std::u16string reused;
  const std::size_t third = units.size() / 3;
  for (const std::size_t from : {std::size_t{0}, third, 2 * third}) {
    const std::size_t count = from == 2 * third ? units.size() - from : third;
    CSamiConverter::CleanCaptionText(units.data(), static_cast<std::int32_t>(from),
                                     static_cast<std::int32_t>(from + count) - 1, buffers, reused);
    Require(reused == Clean(std::u16string_view(units).substr(from, count)),
            "reused storage gives the same caption");
  }
  return 0;
}
