#include "sami/OutputNames.h"

#include "textfile/CharRules.h"

namespace carvelin {

bool OutputNames::IgnoresCase() {
  if (m_ignoresCase < 0) m_ignoresCase = m_namesIgnoreCase() ? 1 : 0;
  return m_ignoresCase == 1;
}

bool OutputNames::IsTaken(const std::u16string& name, const std::u16string& folded) {
  return m_names.contains(name) || (m_folded.contains(folded) && IgnoresCase());
}

std::u16string OutputNames::Take(std::u16string_view label) {
  std::u16string name(label);
  std::u16string folded = ToAsciiLower(label);
  if (IsTaken(name, folded)) {
    // Numbers are tried from where the last clash of this label stopped,
    // so that many clashing classes cost one look each.
    std::uint64_t& number = m_nextNumber.try_emplace(folded, 2).first->second;
    const std::size_t labelSize = name.size();
    for (;; ++number) {
      name.resize(labelSize);
      folded.resize(labelSize);
      name += u'.';
      AppendDecimal(name, number);
      folded.append(name, labelSize);
      if (!IsTaken(name, folded)) break;
    }
    ++number;
  }
  m_names.insert(name);
  m_folded.insert(std::move(folded));
  return name;
}

}  // namespace carvelin
