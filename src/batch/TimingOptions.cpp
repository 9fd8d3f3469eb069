#include "batch/TimingOptions.h"

#include "platform/PathRules.h"
#include "timing/TimingParse.h"

namespace carvelin {

namespace {

// text for the parser: a unit beyond ASCII, which no value holds, becomes
// a control character that makes the value wrong.
std::string AsciiOf(std::u16string_view text) {
  std::string ascii;
  ascii.reserve(text.size());
  for (const char16_t unit : text) ascii += unit < 0x80 ? static_cast<char>(unit) : '\x01';
  return ascii;
}

std::string Problem(std::u16string_view text, const std::string& error) {
  return "'" + TextToOutputBytes(text) + "' " + error;
}

}  // namespace

std::string ApplyShift(TimingChoices& timing, std::u16string_view text) {
  const timing::Parsed<std::int64_t> shift = timing::ParseShift(AsciiOf(text));
  if (!shift.ok()) return Problem(text, shift.error);
  timing.shift = shift.value;
  timing.retimed = true;
  return {};
}

std::string ApplyFrameRate(TimingChoices& timing, std::u16string_view text) {
  const timing::Parsed<timing::FrameRateChange> change =
      timing::ParseFrameRateChange(AsciiOf(text));
  if (!change.ok()) return Problem(text, change.error);
  timing.ratio = change.value.ratio;
  timing.retimed = true;
  return {};
}

}  // namespace carvelin
