#include "textfile/SubRipCueWriter.h"

#include <algorithm>
#include <iterator>

#include "text/CharRules.h"

namespace carvelin {

namespace {

constexpr char16_t kCr = u'\r';
constexpr std::u16string_view kArrow = u" --> ";

// A head's number and CR; the 20 digits of the largest number and its CR.
constexpr std::size_t kNumberRoom = 21;
constexpr std::size_t kTimeRoom = detail::kClockTimeRoom;

// Writes value (below 10^digits) with exactly digits digits.
char16_t* WriteFixed(char16_t* out, std::uint64_t value, int digits) {
  for (int i = digits - 1; i >= 0; --i) {
    out[i] = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  }
  return out + digits;
}

}  // namespace

char16_t* detail::WriteClockTime(char16_t* out, std::uint64_t ms, char16_t separator) noexcept {
  const std::uint64_t hours = ms / 3600000;
  out = hours < 100 ? WriteFixed(out, hours, 2) : WriteDecimal(out, hours);
  *out++ = u':';
  out = WriteFixed(out, ms / 60000 % 60, 2);
  *out++ = u':';
  out = WriteFixed(out, ms / 1000 % 60, 2);
  *out++ = separator;
  return WriteFixed(out, ms % 1000, 3);
}

char16_t* SubRipCueWriter::StartHead(char16_t* head) {
  std::size_t i = kDigits;
  while (i > m_first && m_digits[i - 1] == u'9') m_digits[--i] = u'0';
  if (i > m_first) {
    ++m_digits[i - 1];
  } else {
    m_digits[--m_first] = u'1';
  }
  head = std::copy(m_digits + m_first, m_digits + kDigits, head);
  *head++ = kCr;
  return head;
}

void SubRipCueWriter::WriteHead(std::u16string_view timingLine) {
  // Number and line go out with one call when the line fits beside the
  // number, as nearly every timing line does (room is left for position
  // coordinates behind the times); a longer line goes on its own.
  char16_t head[kNumberRoom + 96];
  char16_t* end = StartHead(head);
  const auto used = static_cast<std::size_t>(end - head);
  if (timingLine.size() <= std::size(head) - used) {
    std::copy(timingLine.begin(), timingLine.end(), end);
    m_out.Append(head, used + timingLine.size());
  } else {
    m_out.Append(head, used);
    m_out.Append(timingLine);
  }
}

void SubRipCueWriter::WriteHead(std::uint64_t start, std::uint64_t end) {
  char16_t head[kNumberRoom + 2 * kTimeRoom + kArrow.size() + 1];
  char16_t* p = StartHead(head);
  p = detail::WriteClockTime(p, start, u',');
  p = std::copy(kArrow.begin(), kArrow.end(), p);
  p = detail::WriteClockTime(p, end, u',');
  *p++ = kCr;
  m_out.Append(head, static_cast<std::size_t>(p - head));
}

}  // namespace carvelin
