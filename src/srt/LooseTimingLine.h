// Timing lines in the loose forms that players read besides the strict
// "00:01:02,345 --> 00:01:04,000": one-digit minutes or seconds, hours of
// one or more digits, a period for the comma, any spaces or TABs (or none)
// around the arrow. Such a line starts a cue like a strict one, and its
// times are written in the strict form.
#pragma once

#include <cstdint>
#include <string>

namespace carvelin::detail {

// One time, H:M:S,mmm or H:M:S.mmm, as places in the text. Each field runs
// up to the unit before the next one (a colon, the comma or period); the
// milliseconds are three units.
struct LooseTime {
  std::int32_t hours = 0;
  std::int32_t minutes = 0;
  std::int32_t seconds = 0;
  std::int32_t millis = 0;
};

// Two times joined by an arrow. behind is the place behind the end time's
// milliseconds, or -1 when no such times begin where they were looked for.
struct LooseTimes {
  LooseTime start;
  LooseTime end;
  std::int32_t behind = -1;
};

// The times that begin at p in text (length units): H:M:S<sep>mmm, then
// spaces or TABs, "-->", spaces or TABs, H:M:S<sep>mmm, where H is one or
// more ASCII digits, M and S one or two, <sep> a comma or a period and mmm
// exactly three digits. What follows the end time is not looked at (a
// fourth digit there is for the caller to refuse). Reads only units before
// length; each unit is looked at once.
LooseTimes ReadLooseTimes(const char16_t* text, std::int32_t length, std::int32_t p);

// True when times in a loose form begin at p and what follows them lets them
// end a timing line: the end of the text, the CR, or a space or TAB (and the
// rest of the line). timesEnd is then the place behind the times.
bool BeginsLooseTimingLine(const char16_t* text, std::int32_t length, std::int32_t p,
                           std::int32_t& timesEnd);

// Appends the times in the strict form: hours without leading zeros but at
// least two digits, minutes and seconds of two, the milliseconds as given,
// a comma, " --> " between the two.
void AppendStrictTimes(const char16_t* text, const LooseTimes& times, std::u16string& out);

}  // namespace carvelin::detail
