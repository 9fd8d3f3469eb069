// Character rules that every part of the program shares, on UTF-16 text:
// the one white-space set for every trim, the A-Z case fold, and decimal
// formatting. They are fixed tables, the same on every machine and locale;
// no other file tests for white space or folds case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace carvelin {

// The Unicode White_Space set: U+0009..U+000D, U+0020, U+0085, U+00A0,
// U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
constexpr bool IsWhiteSpace(char16_t u) {
  if (u <= 0x0020) return u == 0x0020 || (u >= 0x0009 && u <= 0x000D);
  if (u < 0x0085) return false;
  if (u == 0x0085 || u == 0x00A0 || u == 0x1680) return true;
  if (u >= 0x2000 && u <= 0x200A) return true;
  return u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F || u == 0x3000;
}

// A to Z become a to z; every other unit stays as it is.
constexpr char16_t FoldAscii(char16_t u) {
  return (u >= u'A' && u <= u'Z') ? static_cast<char16_t>(u + (u'a' - u'A')) : u;
}

constexpr bool IsAsciiDigit(char16_t u) { return u >= u'0' && u <= u'9'; }

constexpr bool IsAsciiLetterOrDigit(char16_t u) {
  return IsAsciiDigit(u) || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// True when a and b have the same length and the same units once A-Z are
// folded.
bool EqualsIgnoreAsciiCase(std::u16string_view a, std::u16string_view b);

// True when text begins with word, comparing with A-Z folded. word is given
// in lower case. A text shorter than word never matches.
bool StartsWithIgnoreAsciiCase(std::u16string_view text, std::u16string_view word);

// True when text ends with word, comparing with A-Z folded.
bool EndsWithIgnoreAsciiCase(std::u16string_view text, std::u16string_view word);

// A copy with A-Z folded to a-z.
std::u16string ToAsciiLower(std::u16string_view text);

// The text without its leading, trailing, or leading and trailing white
// space (IsWhiteSpace).
std::u16string_view TrimLeft(std::u16string_view text);
std::u16string_view TrimRight(std::u16string_view text);
std::u16string_view Trim(std::u16string_view text);

// Appends value in decimal, without leading zeros ("%d" for values >= 0),
// padded with zeros on the left to at least minDigits digits.
void AppendDecimal(std::u16string& out, std::uint64_t value, int minDigits = 1);

// Writes value in decimal at out, padded to at least minDigits digits, and
// returns the position behind the last digit. out needs room for
// max(20, minDigits) units.
char16_t* WriteDecimal(char16_t* out, std::uint64_t value, int minDigits = 1);

}  // namespace carvelin
