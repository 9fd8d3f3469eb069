// The table of input formats a run converts. A run finds a file's format
// here and asks it what it needs (the outputs' names, the skip rule, the
// conversion); adding a format is one entry.
#pragma once

#include <span>
#include <string_view>

#include "textfile/InputFormat.h"

namespace carvelin {

// Every input format, in the order a name is tried against them.
[[nodiscard]] std::span<const InputFormat* const> InputFormats() noexcept;

// The format of a listed row named name: the first whose extension's
// letters (its dot left out) end the name, A-Z case ignored, else the last
// one, SAMI, which takes any other row, as the window always did.
[[nodiscard]] const InputFormat& FormatOfRow(std::u16string_view name) noexcept;

// The format whose input name is (IsInputOf), or null.
[[nodiscard]] const InputFormat* FormatOfFile(std::u16string_view name) noexcept;

}  // namespace carvelin
