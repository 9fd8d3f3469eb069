#include "textfile/SubRipCueWriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include "text/CharRules.h"

namespace carvelin {

namespace {

constexpr char16_t kCr = u'\r';
constexpr std::u16string_view kArrow = u" --> ";

// A head's number and CR; the 20 digits of the largest number and its CR.
constexpr std::size_t kNumberRoom = 21;
constexpr std::size_t kTimeRoom = detail::kClockTimeRoom;

// The two digits of every number below 100, "00" to "99".
constexpr auto kDigitPairs = [] {
  std::array<char16_t, 200> pairs{};
  for (std::size_t n = 0; n < 100; ++n) {
    pairs[2 * n] = static_cast<char16_t>(u'0' + n / 10);
    pairs[2 * n + 1] = static_cast<char16_t>(u'0' + n % 10);
  }
  return pairs;
}();

// Writes value (below 100) with two digits: looked up, as every cue's head
// writes eight such fields.
char16_t* WriteTwo(char16_t* out, std::uint32_t value) {
  std::memcpy(out, &kDigitPairs[2 * value], 2 * sizeof(char16_t));
  return out + 2;
}

}  // namespace

char16_t* detail::WriteClockTime(char16_t* out, std::uint64_t ms, char16_t separator) noexcept {
  // Every cue's head writes two times: the fields are taken off one by one
  // in 32 bits, with no 64-bit division but the hours'.
  const std::uint64_t hours = ms / 3600000;
  auto rest = static_cast<std::uint32_t>(ms - hours * 3600000);
  out = hours < 100 ? WriteTwo(out, static_cast<std::uint32_t>(hours)) : WriteDecimal(out, hours);
  *out++ = u':';
  const std::uint32_t minutes = rest / 60000;
  rest -= minutes * 60000;
  out = WriteTwo(out, minutes);
  *out++ = u':';
  const std::uint32_t seconds = rest / 1000;
  rest -= seconds * 1000;
  out = WriteTwo(out, seconds);
  *out++ = separator;
  *out++ = static_cast<char16_t>(u'0' + rest / 100);
  return WriteTwo(out, rest % 100);
}

char16_t* detail::CueNumbers::Next(char16_t* out) noexcept {
  std::size_t i = kRoom;
  while (i > m_first && m_digits[i - 1] == u'9') m_digits[--i] = u'0';
  if (i > m_first) {
    ++m_digits[i - 1];
  } else {
    m_digits[--m_first] = u'1';
  }
  return std::copy(m_digits + m_first, m_digits + kRoom, out);
}

char16_t* SubRipCueWriter::StartHead(char16_t* head) {
  head = m_numbers.Next(head);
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
  WriteHead(start, end, {});
}

void SubRipCueWriter::WriteHead(std::uint64_t start, std::uint64_t end, std::u16string_view tail) {
  char16_t head[kNumberRoom + 2 * kTimeRoom + kArrow.size() + 1];
  char16_t* p = StartHead(head);
  p = detail::WriteClockTime(p, start, u',');
  p = std::copy(kArrow.begin(), kArrow.end(), p);
  p = detail::WriteClockTime(p, end, u',');
  // Nearly every line ends at its end time, and goes out in one call.
  if (!tail.empty()) {
    m_out.Append(head, static_cast<std::size_t>(p - head));
    m_out.Append(tail);
    p = head;
  }
  *p++ = kCr;
  m_out.Append(head, static_cast<std::size_t>(p - head));
}

}  // namespace carvelin
