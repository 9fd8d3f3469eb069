/*
 * Looks a name up in a fixed table where the first match wins. Entry order matters: FormatOfRow
 * falls back to the last entry, while FormatOfFile returns null when nothing matches.
 */
#include "batch/Formats.h"

#include <array>

#include "sami/SamiFormat.h"
#include "srt/SrtFormat.h"
#include "text/CharRules.h"

namespace carvelin {

std::span<const InputFormat* const> InputFormats() noexcept {
  static const std::array<const InputFormat*, 2> formats{&SubRipFormat(), &SamiFormat()};
  return formats;
}

const InputFormat& FormatOfRow(std::u16string_view name) noexcept {
  const std::span<const InputFormat* const> formats = InputFormats();
  for (const InputFormat* format : formats) {
    // The extension must not be empty: substr(1) would throw, and noexcept would end the program.
    if (EndsWithIgnoreAsciiCase(name, format->extension.substr(1))) return *format;
  }
  return *formats.back();
}

const InputFormat* FormatOfFile(std::u16string_view name) noexcept {
  for (const InputFormat* format : InputFormats()) {
    if (IsInputOf(*format, name)) return format;
  }
  return nullptr;
}

}  // namespace carvelin
