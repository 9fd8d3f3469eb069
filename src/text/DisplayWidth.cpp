#include "text/DisplayWidth.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace carvelin {

namespace {

struct Range {
  char32_t first;
  char32_t last;
};

// Combining marks of the common scripts, the joiners and the variation
// selectors: they take no column of their own and stay with the character
// before them.
constexpr Range kCombining[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489},   {0x0591, 0x05BD},   {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7},   {0x0610, 0x061A},   {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4},   {0x06E7, 0x06E8},   {0x06EA, 0x06ED}, {0x0900, 0x0902},
    {0x093A, 0x093A}, {0x093C, 0x093C},   {0x0941, 0x0948},   {0x094D, 0x094D}, {0x0951, 0x0957},
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A},   {0x0E47, 0x0E4E},   {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
    {0x200C, 0x200D}, {0x20D0, 0x20FF},   {0x302A, 0x302F},   {0x3099, 0x309A}, {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F}, {0x1F3FB, 0x1F3FF}, {0xE0100, 0xE01EF},
};

// Format characters that show nothing but do not join what is around them.
constexpr Range kInvisible[] = {
    {0x200B, 0x200B}, {0x200E, 0x200F}, {0x2060, 0x2064}, {0xFEFF, 0xFEFF}};

// East Asian wide and full-width characters.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x3029},
    {0x3030, 0x303E},   {0x3041, 0x3098},   {0x309B, 0x33FF},   {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xA960, 0xA97F},   {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},   {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E},
    {0x1F191, 0x1F19A}, {0x1F200, 0x1F251}, {0x1F300, 0x1F3FA}, {0x1F400, 0x1F64F},
    {0x1F680, 0x1F6FF}, {0x1F900, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD},
};

template <std::size_t N>
constexpr bool Ascending(const Range (&ranges)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    if (ranges[i].first > ranges[i].last || (i > 0 && ranges[i - 1].last >= ranges[i].first)) {
      return false;
    }
  }
  return true;
}
static_assert(Ascending(kCombining) && Ascending(kInvisible) && Ascending(kWide),
              "the tables are searched by halves");

template <std::size_t N>
bool InRanges(const Range (&ranges)[N], char32_t c) {
  const Range* const end = std::end(ranges);
  const Range* const at = std::lower_bound(std::begin(ranges), end, c,
                                           [](const Range& r, char32_t v) { return r.last < v; });
  return at != end && at->first <= c;
}

// How a code point takes part in a Hangul syllable written as jamo: a
// leading consonant (L), a vowel (V), a trailing consonant (T), a
// precomposed syllable without (LV) or with (LVT) a trailing consonant.
enum class Jamo : std::uint8_t { kNone, kL, kV, kT, kLV, kLVT };

Jamo JamoOf(char32_t c) {
  if ((c >= 0x1100 && c <= 0x115F) || (c >= 0xA960 && c <= 0xA97C)) return Jamo::kL;
  if ((c >= 0x1160 && c <= 0x11A7) || (c >= 0xD7B0 && c <= 0xD7C6)) return Jamo::kV;
  if ((c >= 0x11A8 && c <= 0x11FF) || (c >= 0xD7C7 && c <= 0xD7FF)) return Jamo::kT;
  if (c >= 0xAC00 && c <= 0xD7A3) return (c - 0xAC00) % 28 == 0 ? Jamo::kLV : Jamo::kLVT;
  return Jamo::kNone;
}

// True when next continues the syllable that prev belongs to.
bool JamoJoins(Jamo prev, Jamo next) {
  switch (prev) {
    case Jamo::kL:
      return next == Jamo::kL || next == Jamo::kV || next == Jamo::kLV || next == Jamo::kLVT;
    case Jamo::kV:
    case Jamo::kLV:
      return next == Jamo::kV || next == Jamo::kT;
    case Jamo::kT:
    case Jamo::kLVT:
      return next == Jamo::kT;
    case Jamo::kNone:
      break;
  }
  return false;
}

// A lone surrogate stands for a byte a terminal shows as one U+FFFD.
constexpr char32_t kLoneSurrogate = 0xFFFD;

struct CodePoint {
  char32_t value;
  std::size_t units;
};

CodePoint CodePointAt(std::u16string_view text, std::size_t at) {
  const char16_t u = text[at];
  if (u >= 0xD800 && u <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 &&
      text[at + 1] <= 0xDFFF) {
    return {0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[at + 1] - 0xDC00u), 2};
  }
  if (u >= 0xD800 && u <= 0xDFFF) return {kLoneSurrogate, 1};
  return {u, 1};
}

int CodePointWidth(char32_t c) {
  if (JamoOf(c) == Jamo::kV || JamoOf(c) == Jamo::kT) return 0;
  if (InRanges(kCombining, c) || InRanges(kInvisible, c)) return 0;
  return InRanges(kWide, c) ? 2 : 1;
}

// The width of the character from text[from] to its end.
int CharacterWidth(std::u16string_view text, std::size_t from, std::size_t end) {
  int width = 0;
  while (from < end) {
    const CodePoint cp = CodePointAt(text, from);
    width += CodePointWidth(cp.value);
    from += cp.units;
  }
  return width;
}

}  // namespace

int DisplayWidth(std::u16string_view text) noexcept {
  int width = 0;
  for (std::size_t at = 0; at < text.size();) {
    const CodePoint cp = CodePointAt(text, at);
    width += CodePointWidth(cp.value);
    at += cp.units;
  }
  return width;
}

std::size_t CharacterEnd(std::u16string_view text, std::size_t from) noexcept {
  CodePoint cp = CodePointAt(text, from);
  Jamo jamo = JamoOf(cp.value);
  std::size_t end = from + cp.units;
  while (end < text.size()) {
    cp = CodePointAt(text, end);
    const Jamo next = JamoOf(cp.value);
    if (JamoJoins(jamo, next)) {
      jamo = next;
    } else if (!InRanges(kCombining, cp.value)) {
      break;
    }
    end += cp.units;
  }
  return end;
}

std::size_t FittingHead(std::u16string_view text, int columns) noexcept {
  std::size_t end = 0;
  int width = 0;
  while (end < text.size()) {
    const std::size_t next = CharacterEnd(text, end);
    width += CharacterWidth(text, end, next);
    if (width > columns) break;
    end = next;
  }
  return end;
}

std::size_t FittingTail(std::u16string_view text, int columns) noexcept {
  int width = DisplayWidth(text);
  std::size_t from = 0;
  while (from < text.size() && width > columns) {
    const std::size_t next = CharacterEnd(text, from);
    width -= CharacterWidth(text, from, next);
    from = next;
  }
  return from;
}

}  // namespace carvelin
