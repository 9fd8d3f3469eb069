// What a line of a SubRip file is taken for besides a timing line: a blank
// line, or a cue's number. Players show neither, so neither may end up in a
// caption: a line of spaces, no-break spaces or TABs ends a caption as an
// empty line does (many players take it for the end of the cue), and so does
// a stray control unit such as the DOS end-of-file mark (0x1A); a number
// with blanks around it, or behind the byte-order mark that joining two
// files leaves in the middle, is still the next cue's number.
#pragma once

#include <cstdint>

#include "cues/BlankLine.h"
#include "text/CharRules.h"

namespace carvelin::detail {

// The first place at or after p that holds a CR or a unit that is not
// blank, or length.
inline std::int32_t SkipBlankUnits(const char16_t* text, std::int32_t length, std::int32_t p) {
  while (p < length && text[p] != u'\r' && IsBlankUnit(text[p])) ++p;
  return p;
}

// When the line that begins at p is blank (nothing but blank units up to its
// CR or the end of the text), the place behind it: behind its CR, or length.
// Otherwise -1.
inline std::int32_t BlankLineEnd(const char16_t* text, std::int32_t length, std::int32_t p) {
  p = SkipBlankUnits(text, length, p);
  if (p == length) return length;
  return text[p] == u'\r' ? p + 1 : -1;
}

// When the line that begins at p is a cue number, the place of the CR that
// ends it, else -1. A cue number is one or more ASCII digits, with white
// space around them and at most one byte-order mark (U+FEFF) in front.
inline std::int32_t NumberLineEnd(const char16_t* text, std::int32_t length, std::int32_t p) {
  const auto skipWhiteSpace = [&] {
    while (p < length && text[p] != u'\r' && IsWhiteSpace(text[p])) ++p;
  };
  // Most lines tested here are caption text, which fails at once.
  if (p < length && !IsAsciiDigit(text[p]) && !IsWhiteSpace(text[p]) && text[p] != u'\uFEFF') {
    return -1;
  }
  skipWhiteSpace();
  if (p < length && text[p] == u'\uFEFF') ++p;
  skipWhiteSpace();
  const std::int32_t digits = p;
  while (p < length && IsAsciiDigit(text[p])) ++p;
  if (p == digits) return -1;
  skipWhiteSpace();
  return p < length && text[p] == u'\r' ? p : -1;
}

}  // namespace carvelin::detail
