// Small helpers shared by the SAMI tests: readable renderings of tracks and
// texts, and the bytes of an expected output file.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "sami/CaptionTrack.h"
#include "sami/SamiConverter.h"
#include "text/CharRules.h"

namespace carvelin::testing {

// The UTF-8 form of text, every unit as it stands (CR stays CR), for
// failure messages and comparisons; a lone surrogate half becomes U+FFFD.
inline std::string Utf8(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The track as "000001000:Hello|000002500:", each entry's start padded to
// nine digits, the way a caption entry is keyed.
inline std::u16string Dump(const CaptionTrack& track) {
  std::u16string out;
  for (std::size_t i = 0; i < track.size(); ++i) {
    if (i > 0) out += u'|';
    AppendDecimal(out, track[i].start, 9);
    out += u':';
    out += track[i].text;
  }
  return out;
}

// CleanCaptionText over the whole of text.
inline std::u16string Clean(std::u16string_view text) {
  return CSamiConverter::CleanCaptionText(text.data(), 0,
                                          static_cast<std::int32_t>(text.size()) - 1);
}

// The bytes of an output file: the byte-order mark, then each line ended
// by CR LF.
inline std::string SrtFile(std::initializer_list<std::string_view> lines) {
  std::string out = "\xEF\xBB\xBF";
  for (std::string_view line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

}  // namespace carvelin::testing
