#include "timing/TimingParse.h"

#include <array>
#include <numeric>

namespace carvelin::timing {
namespace {

constexpr std::int64_t kMaxShift = 1'000'000'000'000'000;  // 10^15 ms
constexpr const char* kNotATime =
    "is not a time: give seconds (1.5, -2.25), milliseconds (1500ms) or a clock "
    "(-1:02.5, +00:00:01,500)";
constexpr const char* kClockField =
    "is not a time: the minutes and seconds of a clock are one or two digits from 0 to 59";
constexpr const char* kShiftTooLarge = "is too large a shift";
constexpr const char* kNotARate = "is not a frame rate: give a number above 0 such as 25 or 23.976";

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a run of digits at p as a number no larger than kMaxShift, or -1
// when it is larger. p ends behind the run.
std::int64_t ReadDigits(std::string_view s, std::size_t& p) {
  std::int64_t value = 0;
  bool tooLarge = false;
  for (; p < s.size() && IsDigit(s[p]); ++p) {
    if (!tooLarge) value = value * 10 + (s[p] - '0');
    if (value > kMaxShift) tooLarge = true;
  }
  return tooLarge ? -1 : value;
}

// The milliseconds of the fraction digits s[p, end): their first three, one
// more when the fourth is 5 or more (a half or more of a millisecond).
std::int64_t FractionMillis(std::string_view digits) {
  std::int64_t ms = 0;
  for (std::size_t i = 0; i < 3; ++i) ms = ms * 10 + (i < digits.size() ? digits[i] - '0' : 0);
  if (digits.size() > 3 && digits[3] >= '5') ++ms;
  return ms;
}

bool AllDigits(std::string_view s) {
  for (const char c : s) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// The magnitude of a shift without its sign; error set when it is not one.
Parsed<std::int64_t> ReadMagnitude(std::string_view s) {
  Parsed<std::int64_t> out;
  const auto fail = [&](const char* why) {
    out.error = why;
    return out;
  };
  if (s.empty()) return fail(kNotATime);
  if (s.size() > 2 && s.substr(s.size() - 2) == "ms") {
    const std::string_view digits = s.substr(0, s.size() - 2);
    if (!AllDigits(digits)) return fail(kNotATime);
    std::size_t p = 0;
    out.value = ReadDigits(digits, p);
    if (out.value < 0) return fail(kShiftTooLarge);
    return out;
  }
  // The whole seconds: a clock's fields, or one number; then the fraction.
  std::size_t p = 0;
  std::array<std::int64_t, 3> fields{};
  std::size_t count = 0;
  const std::size_t colon = s.find(':');
  if (colon == std::string_view::npos) {
    const std::size_t digits = p;
    fields[count++] = ReadDigits(s, p);
    // ".5" has no whole seconds; "." alone is no number.
    if (p == digits && !(p + 1 < s.size() && s[p] == '.' && IsDigit(s[p + 1]))) {
      return fail(kNotATime);
    }
  } else {
    for (;;) {
      const std::size_t digits = p;
      const std::int64_t value = ReadDigits(s, p);
      if (p == digits) return fail(kNotATime);
      if (count > 0 && (p - digits > 2 || value > 59)) return fail(kClockField);
      fields[count++] = value;
      if (p == s.size() || s[p] != ':') break;
      if (count == 3) return fail(kNotATime);
      ++p;
    }
    if (count < 2) return fail(kNotATime);
  }
  std::int64_t millis = 0;
  if (p < s.size()) {
    // "," separates a fraction in a clock only, as SubRip times write it.
    if (!(s[p] == '.' || (count > 1 && s[p] == ','))) return fail(kNotATime);
    const std::string_view fraction = s.substr(p + 1);
    if (!AllDigits(fraction)) return fail(kNotATime);
    millis = FractionMillis(fraction);
  }
  std::int64_t seconds = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (fields[i] < 0) return fail(kShiftTooLarge);
    seconds = seconds * (i == 0 ? 1 : 60) + fields[i];
    if (seconds > kMaxShift / 1000) return fail(kShiftTooLarge);
  }
  out.value = seconds * 1000 + millis;
  if (out.value > kMaxShift) return fail(kShiftTooLarge);
  return out;
}

struct NtscRate {
  Ratio written;  // the rate as its usual decimal, in lowest terms
  Ratio exact;
};
constexpr NtscRate kNtscRates[] = {
    {{2997, 125}, {24000, 1001}},  // 23.976
    {{2997, 100}, {30000, 1001}},  // 29.97
    {{5994, 125}, {48000, 1001}},  // 47.952
    {{2997, 50}, {60000, 1001}},   // 59.94
    {{2997, 25}, {120000, 1001}},  // 119.88
};

}  // namespace

Parsed<std::int64_t> ParseShift(std::string_view text) {
  bool negative = false;
  std::string_view s = text;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  Parsed<std::int64_t> out = ReadMagnitude(s);
  if (out.ok() && negative) out.value = -out.value;
  return out;
}

Parsed<Ratio> ParseFrameRate(std::string_view text) {
  Parsed<Ratio> out;
  const std::size_t dot = text.find('.');
  std::string_view whole = text.substr(0, dot);
  std::string_view fraction =
      dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  if (whole.empty() || !AllDigits(whole) || !AllDigits(fraction) ||
      (dot != std::string_view::npos && fraction.empty())) {
    out.error = kNotARate;
    return out;
  }
  // Zeros that do not change the value do not count as digits.
  while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  const std::size_t significant = (whole == "0" ? 0 : whole.size()) + fraction.size();
  if (significant > 18) {
    out.error = "is a frame rate of too many digits (18 at most)";
    return out;
  }
  std::int64_t num = 0;
  std::int64_t den = 1;
  for (const char c : whole) num = num * 10 + (c - '0');
  for (const char c : fraction) {
    num = num * 10 + (c - '0');
    den *= 10;
  }
  if (num == 0) {
    out.error = kNotARate;
    return out;
  }
  out.value = Reduced({num, den});
  for (const NtscRate& rate : kNtscRates) {
    if (out.value == rate.written) out.value = rate.exact;
  }
  return out;
}

Parsed<FrameRateChange> ParseFrameRateChange(std::string_view text) {
  Parsed<FrameRateChange> out;
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    out.error = "is not a frame-rate change: give FROM:TO, such as 25:23.976";
    return out;
  }
  const Parsed<Ratio> from = ParseFrameRate(text.substr(0, colon));
  const Parsed<Ratio> to = ParseFrameRate(text.substr(colon + 1));
  if (!from.ok() || !to.ok()) {
    out.error = "is not a frame-rate change: give FROM:TO, two numbers above 0 such as 25:23.976";
    return out;
  }
  // (a/b) / (c/d) = (a·d) / (b·c); with both fractions in lowest terms,
  // dividing out gcd(a, c) and gcd(b, d) leaves the result in lowest terms.
  const std::int64_t g1 = std::gcd(from.value.num, to.value.num);
  const std::int64_t g2 = std::gcd(from.value.den, to.value.den);
  const std::int64_t a = from.value.num / g1;
  const std::int64_t c = to.value.num / g1;
  const std::int64_t b = from.value.den / g2;
  const std::int64_t d = to.value.den / g2;
  std::int64_t num = 0;
  std::int64_t den = 0;
  if (__builtin_mul_overflow(a, d, &num) || __builtin_mul_overflow(b, c, &den)) {
    out.error = "is a frame-rate change of too many digits";
    return out;
  }
  out.value = {from.value, to.value, {num, den}};
  return out;
}

}  // namespace carvelin::timing
