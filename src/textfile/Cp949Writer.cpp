/*
 * Encodes units through a code table into one block, which goes to the file when fewer than two
 * bytes are free and again in Finish. A unit without a code or a failed write clears m_ok, which
 * ends the loop in Append and makes Flush drop what the block still holds. Finish has to follow
 * the last Append.
 */
#include "textfile/Cp949Writer.h"

#include "textfile/Cp949Encoder.h"

namespace carvelin {

namespace {

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

char32_t PairCharacter(char16_t high, char16_t low) {
  // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  return 0x10000 + ((char32_t{high} - 0xD800) << 10) + (char32_t{low} - 0xDC00);
}

}  // namespace

Cp949Writer::Cp949Writer(IOutputFile& file)
    : m_file(file), m_block(std::make_unique_for_overwrite<std::uint8_t[]>(kBlockSize)) {}

void Cp949Writer::Append(const char16_t* text, std::size_t count) {
  std::size_t i = 0;
  if (m_ok && m_pendingHigh != 0 && count > 0) {
    // The kept half fails whatever follows it; text[0] only decides whether the pair or the lone
    // half is told.
    Fail(IsLow(text[0]) ? PairCharacter(m_pendingHigh, text[0]) : m_pendingHigh);
  }
  const std::uint16_t* const codes = Cp949CodeTable();
  for (; i < count && m_ok; ++i) {
    const char16_t u = text[i];
    // Room for CR LF or a pair's two bytes.
    if (kBlockSize - m_used < 2) Flush();
    if (u < 0x80 && u != u'\r') {
      // ASCII is its own code.
      m_block[m_used++] = static_cast<std::uint8_t>(u);
      continue;
    }
    if (u == u'\r') {
      m_block[m_used++] = '\r';
      m_block[m_used++] = '\n';
      ++m_line;
      continue;
    }
    // An entry of 0 means no code.
    const std::uint16_t code = codes[u];
    if (code >= 0x100) {
      m_block[m_used++] = static_cast<std::uint8_t>(code >> 8);
      m_block[m_used++] = static_cast<std::uint8_t>(code & 0xFF);
    } else if (code != 0 || u == 0) {
      m_block[m_used++] = static_cast<std::uint8_t>(code);
    } else if (IsHigh(u) && i + 1 == count) {
      m_pendingHigh = u;
    } else {
      Fail(IsHigh(u) && IsLow(text[i + 1]) ? PairCharacter(u, text[i + 1]) : u);
    }
  }
}

bool Cp949Writer::Finish() {
  // No unit can follow now, so the half is told alone.
  if (m_ok && m_pendingHigh != 0) Fail(m_pendingHigh);
  Flush();
  return m_ok;
}

void Cp949Writer::Fail(char32_t character) {
  m_unencodable = {character, m_line};
  m_ok = false;
  m_pendingHigh = 0;
}

void Cp949Writer::Flush() {
  if (m_used > 0 && m_ok) m_ok = m_file.Write(m_block.get(), m_used);
  // Emptied after a failure too: Append still stores the unit at hand.
  m_used = 0;
}

}  // namespace carvelin
