// The head of a SubRip cue, as both converters write it: the cue's number,
// counted from 1, a CR, and its timing line. The number is counted up digit
// by digit, so a long output pays no division per cue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textfile/TextSink.h"

namespace carvelin {

namespace detail {

// The most units WriteClockTime writes: 20 digits of hours, then
// ":mm:ss,mmm".
constexpr std::size_t kClockTimeRoom = 20 + 10;

// Writes ms milliseconds as hours:minutes:seconds, separator, milliseconds
// ("01:02:03,004" with a comma, as SubRip has it; a period for WebVTT), the
// hours not reduced modulo 24 and two digits at least. out needs room for
// kClockTimeRoom units. Returns the position behind the last unit written.
char16_t* WriteClockTime(char16_t* out, std::uint64_t ms, char16_t separator) noexcept;

// The numbers of the cues of one output, counted from 1 up digit by digit.
class CueNumbers {
 public:
  // The most units Next writes: the 20 digits of the largest number.
  static constexpr std::size_t kRoom = 20;

  // Counts up and writes the number at out, which needs room for kRoom
  // units. Returns the position behind its last digit.
  char16_t* Next(char16_t* out) noexcept;

 private:
  char16_t m_digits[kRoom] = {};
  std::size_t m_first = kRoom;
};

}  // namespace detail

class SubRipCueWriter {
 public:
  // Writes to out, which must outlive the writer.
  explicit SubRipCueWriter(ITextSink& out) : m_out(out) {}

  // Writes the next number, CR and timingLine as it stands, its closing CR
  // included when it has one. Throws what out throws.
  void WriteHead(std::u16string_view timingLine);

  // Writes the next number, CR and the timing line from start to end (in
  // milliseconds) with its CR: "hh:mm:ss,mmm --> hh:mm:ss,mmm", the hours
  // not reduced modulo 24 and as many digits as they need (two at least).
  // Throws what out throws.
  void WriteHead(std::uint64_t start, std::uint64_t end);
  // The same with tail (what the line holds behind its end time) before the
  // CR. Throws what out throws.
  void WriteHead(std::uint64_t start, std::uint64_t end, std::u16string_view tail);

 private:
  // Counts the number up and writes it and its CR at head; returns the
  // position behind them.
  char16_t* StartHead(char16_t* head);

  ITextSink& m_out;
  detail::CueNumbers m_numbers;
};

}  // namespace carvelin
