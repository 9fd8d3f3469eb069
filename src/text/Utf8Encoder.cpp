#include "text/Utf8Encoder.h"

#include "text/WordScan.h"

namespace carvelin::detail {

namespace {

std::uint8_t* Put3(std::uint8_t* out, unsigned u) {
  out[0] = static_cast<std::uint8_t>(0xE0 | (u >> 12));
  out[1] = static_cast<std::uint8_t>(0x80 | ((u >> 6) & 0x3F));
  out[2] = static_cast<std::uint8_t>(0x80 | (u & 0x3F));
  return out + 3;
}

std::uint8_t* PutPair(std::uint8_t* out, unsigned high, unsigned low) {
  const unsigned v = 0x10000 + ((high - 0xD800u) << 10) + (low - 0xDC00u);
  out[0] = static_cast<std::uint8_t>(0xF0 | (v >> 18));
  out[1] = static_cast<std::uint8_t>(0x80 | ((v >> 12) & 0x3F));
  out[2] = static_cast<std::uint8_t>(0x80 | ((v >> 6) & 0x3F));
  out[3] = static_cast<std::uint8_t>(0x80 | (v & 0x3F));
  return out + 4;
}

constexpr unsigned kReplacement = 0xFFFD;

// True when the 4 units at text are all ASCII and none is a CR, so that each
// becomes its own one byte.
bool FourPlainAscii(const char16_t* text) {
  constexpr std::uint64_t kNotAscii = WordLanes<char16_t>::kLow * 0xFF80u;
  const std::uint64_t v = LoadWord(text);
  return (v & kNotAscii) == 0 && LanesEqualTo(v, u'\r') == 0;
}

bool IsHigh(unsigned u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(unsigned u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::uint8_t* EncodeUtf8Units(const char16_t* text, std::size_t count, std::uint8_t* out,
                              char16_t& pendingHigh) noexcept {
  std::size_t i = 0;
  if (pendingHigh != 0 && count > 0) {
    if (IsLow(text[0])) {
      out = PutPair(out, pendingHigh, text[0]);
      i = 1;
    } else {
      out = Put3(out, kReplacement);
    }
    pendingHigh = 0;
  }
  for (; i < count; ++i) {
    const unsigned u = text[i];
    if (u < 0x80 && i + 4 <= count && FourPlainAscii(text + i)) {
      for (std::size_t k = 0; k < 4; ++k) out[k] = static_cast<std::uint8_t>(text[i + k]);
      out += 4;
      i += 3;
    } else if (u < 0x80) {
      if (u == u'\r') {
        out[0] = '\r';
        out[1] = '\n';
        out += 2;
      } else {
        *out++ = static_cast<std::uint8_t>(u);
      }
    } else if (u < 0x800) {
      out[0] = static_cast<std::uint8_t>(0xC0 | (u >> 6));
      out[1] = static_cast<std::uint8_t>(0x80 | (u & 0x3F));
      out += 2;
    } else if (u - 0xD800u >= 0x800u) {
      out = Put3(out, u);  // no surrogate half
    } else if (IsHigh(u)) {
      if (i + 1 == count) {
        pendingHigh = static_cast<char16_t>(u);
      } else if (IsLow(text[i + 1])) {
        out = PutPair(out, u, text[i + 1]);
        ++i;
      } else {
        out = Put3(out, kReplacement);
      }
    } else {
      out = Put3(out, kReplacement);  // a low half without its high half
    }
  }
  return out;
}

std::uint8_t* EncodeUtf8UnitsKeepingCr(const char16_t* text, std::size_t count, std::uint8_t* out,
                                       char16_t& pendingHigh) noexcept {
  // A CR is the one unit the two forms write differently, so the runs
  // between CRs go through the encoder as they are. No CR ends a pair: a
  // high half in front of one is written as EF BF BD.
  const char16_t* const end = text + count;
  for (;;) {
    const char16_t* cr = FindUnit(text, end, u'\r');
    out = EncodeUtf8Units(text, static_cast<std::size_t>(cr - text), out, pendingHigh);
    if (cr == end) return out;
    out = FinishUtf8Units(out, pendingHigh);
    *out++ = '\r';
    text = cr + 1;
  }
}

std::uint8_t* FinishUtf8Units(std::uint8_t* out, char16_t& pendingHigh) noexcept {
  if (pendingHigh == 0) return out;
  pendingHigh = 0;
  return Put3(out, kReplacement);
}

}  // namespace carvelin::detail
