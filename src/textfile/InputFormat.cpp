#include "textfile/InputFormat.h"

#include "platform/PathRules.h"
#include "textfile/CharRules.h"

namespace carvelin {

bool IsInputOf(const InputFormat& format, std::u16string_view name) noexcept {
  return EndsWithIgnoreAsciiCase(name, format.extension);
}

std::u16string_view InputStem(const InputFormat& format, std::u16string_view name) noexcept {
  const std::size_t cut = format.extension.size();
  return name.substr(0, name.size() < cut ? 0 : name.size() - cut);
}

bool NameEndsWith(std::u16string_view name, std::u16string_view suffix, bool ignoreAsciiCase) {
  if (name.size() < suffix.size()) return false;
  const std::u16string_view end = name.substr(name.size() - suffix.size());
  if (!ignoreAsciiCase) return SamePathText(end, suffix);
  return SamePathText(ToAsciiLower(end), ToAsciiLower(suffix));
}

}  // namespace carvelin
