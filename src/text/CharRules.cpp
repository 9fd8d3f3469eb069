#include "text/CharRules.h"

#include <algorithm>

namespace carvelin {

bool EqualsIgnoreAsciiCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

bool StartsWithIgnoreAsciiCase(std::u16string_view text, std::u16string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (FoldAscii(text[i]) != word[i]) return false;
  }
  return true;
}

bool EndsWithIgnoreAsciiCase(std::u16string_view text, std::u16string_view word) {
  return text.size() >= word.size() &&
         EqualsIgnoreAsciiCase(text.substr(text.size() - word.size()), word);
}

std::u16string ToAsciiLower(std::u16string_view text) {
  std::u16string out(text);
  std::transform(out.begin(), out.end(), out.begin(), FoldAscii);
  return out;
}

std::u16string_view TrimLeft(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsWhiteSpace(text[i])) ++i;
  return text.substr(i);
}

std::u16string_view TrimRight(std::u16string_view text) {
  std::size_t n = text.size();
  while (n > 0 && IsWhiteSpace(text[n - 1])) --n;
  return text.substr(0, n);
}

std::u16string_view Trim(std::u16string_view text) { return TrimRight(TrimLeft(text)); }

char16_t* WriteDecimal(char16_t* out, std::uint64_t value, int minDigits) {
  char16_t digits[20];
  int n = 0;
  do {
    digits[n++] = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int pad = n; pad < minDigits; ++pad) *out++ = u'0';
  while (n > 0) *out++ = digits[--n];
  return out;
}

void AppendDecimal(std::u16string& out, std::uint64_t value, int minDigits) {
  char16_t digits[20 + 32];
  const int pad = std::clamp(minDigits, 1, 32);
  const char16_t* end = WriteDecimal(digits, value, pad);
  out.append(digits, static_cast<std::size_t>(end - digits));
}

}  // namespace carvelin
