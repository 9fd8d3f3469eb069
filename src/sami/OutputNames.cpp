#include "sami/OutputNames.h"

#include "textfile/CharRules.h"

namespace carvelin {

std::u16string OutputNames::Take(std::u16string_view label) {
  const std::u16string key = m_ignoreCase ? ToAsciiLower(label) : std::u16string(label);
  if (m_taken.insert(key).second) return std::u16string(label);
  // Numbers are tried from where the last clash of this label stopped, so
  // that many clashing classes cost one look each.
  std::uint64_t& number = m_nextNumber.try_emplace(key, 2).first->second;
  for (;; ++number) {
    std::u16string suffix = u".";
    AppendDecimal(suffix, number);
    if (m_taken.insert(key + suffix).second) {
      ++number;
      return std::u16string(label) + suffix;
    }
  }
}

}  // namespace carvelin
