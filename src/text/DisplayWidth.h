// The columns a terminal shows text in, and where text may be cut so that
// what is shown is whole characters. A fixed table, the same on every
// machine and locale (a terminal's own may differ for rare characters).
#pragma once

#include <cstddef>
#include <string_view>

namespace carvelin {

// The columns text takes on a terminal: two for each East Asian wide or
// full-width character (Hangul syllables and leading jamo, CJK, kana,
// full-width forms, the common emoji), none for a combining mark, a
// conjoining vowel or trailing jamo (U+1160..U+11FF, U+D7B0..U+D7FF) or a
// zero-width format character, one for the rest. A lone surrogate (a byte
// of a name that is not UTF-8) is shown as one replacement character: one
// column.
[[nodiscard]] int DisplayWidth(std::u16string_view text) noexcept;

// The end of the character that starts at text[from]: a code point with the
// combining marks that follow it, or a Hangul syllable written as jamo
// (leading, vowel, trailing). Text is only ever cut at such ends, so no
// syllable or accented letter is shown in part. from < text.size().
[[nodiscard]] std::size_t CharacterEnd(std::u16string_view text, std::size_t from) noexcept;

// The length of the longest start of text that takes at most columns
// columns and ends between whole characters.
[[nodiscard]] std::size_t FittingHead(std::u16string_view text, int columns) noexcept;

// Where the longest end of text that takes at most columns columns and
// starts at a whole character begins (text.size() when none fits).
[[nodiscard]] std::size_t FittingTail(std::u16string_view text, int columns) noexcept;

}  // namespace carvelin
