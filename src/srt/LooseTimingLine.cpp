#include "srt/LooseTimingLine.h"

#include <string_view>

#include "text/CharRules.h"

namespace carvelin::detail {

namespace {

constexpr std::int32_t kMillisDigits = 3;

bool IsBlank(char16_t u) { return u == u' ' || u == u'\t'; }

// The place behind the digits from p on, reading at most maxDigits of them.
std::int32_t SkipDigits(const char16_t* text, std::int32_t length, std::int32_t p,
                        std::int32_t maxDigits) {
  const std::int32_t last = length - p > maxDigits ? p + maxDigits : length;
  while (p < last && IsAsciiDigit(text[p])) ++p;
  return p;
}

// Reads a field of minDigits to maxDigits digits from p and the separator
// behind it, which must be one of a and b. Returns the place behind the
// separator, or -1.
std::int32_t ReadField(const char16_t* text, std::int32_t length, std::int32_t p,
                       std::int32_t minDigits, std::int32_t maxDigits, char16_t a, char16_t b) {
  const std::int32_t end = SkipDigits(text, length, p, maxDigits);
  if (end - p < minDigits || end == length || (text[end] != a && text[end] != b)) return -1;
  return end + 1;
}

// Reads H:M:S<sep>mmm from p into time. Returns the place behind the
// milliseconds, or -1.
std::int32_t ReadTime(const char16_t* text, std::int32_t length, std::int32_t p, LooseTime& time) {
  time.hours = p;
  p = ReadField(text, length, p, 1, length, u':', u':');
  if (p < 0) return -1;
  time.minutes = p;
  p = ReadField(text, length, p, 1, 2, u':', u':');
  if (p < 0) return -1;
  time.seconds = p;
  p = ReadField(text, length, p, 1, 2, u',', u'.');
  if (p < 0) return -1;
  time.millis = p;
  const std::int32_t end = SkipDigits(text, length, p, kMillisDigits);
  return end - p == kMillisDigits ? end : -1;
}

std::int32_t SkipBlanks(const char16_t* text, std::int32_t length, std::int32_t p) {
  while (p < length && IsBlank(text[p])) ++p;
  return p;
}

// Appends the digits from begin to end, padded with zeros to two digits, and
// with leading zeros dropped down to two digits.
void AppendTwoOrMoreDigits(const char16_t* text, std::int32_t begin, std::int32_t end,
                           std::u16string& out) {
  while (end - begin > 2 && text[begin] == u'0') ++begin;
  if (end - begin < 2) out += u'0';
  out.append(text + begin, static_cast<std::size_t>(end - begin));
}

void AppendStrictTime(const char16_t* text, const LooseTime& time, std::u16string& out) {
  AppendTwoOrMoreDigits(text, time.hours, time.minutes - 1, out);
  out += u':';
  AppendTwoOrMoreDigits(text, time.minutes, time.seconds - 1, out);
  out += u':';
  AppendTwoOrMoreDigits(text, time.seconds, time.millis - 1, out);
  out += u',';
  out.append(text + time.millis, kMillisDigits);
}

}  // namespace

LooseTimes ReadLooseTimes(const char16_t* text, std::int32_t length, std::int32_t p) {
  constexpr std::u16string_view kArrow = u"-->";
  LooseTimes times;
  p = ReadTime(text, length, p, times.start);
  if (p < 0) return times;
  p = SkipBlanks(text, length, p);
  if (length - p < static_cast<std::int32_t>(kArrow.size()) ||
      std::u16string_view(text + p, kArrow.size()) != kArrow) {
    return times;
  }
  p = SkipBlanks(text, length, p + static_cast<std::int32_t>(kArrow.size()));
  times.behind = ReadTime(text, length, p, times.end);
  return times;
}

bool BeginsLooseTimingLine(const char16_t* text, std::int32_t length, std::int32_t p,
                           std::int32_t& timesEnd) {
  const std::int32_t behind = ReadLooseTimes(text, length, p).behind;
  if (behind < 0) return false;
  timesEnd = behind;
  return behind == length || text[behind] == u'\r' || IsBlank(text[behind]);
}

void AppendStrictTimes(const char16_t* text, const LooseTimes& times, std::u16string& out) {
  AppendStrictTime(text, times.start, out);
  out += u" --> ";
  AppendStrictTime(text, times.end, out);
}

}  // namespace carvelin::detail
