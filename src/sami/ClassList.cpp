#include "sami/ClassList.h"

namespace carvelin {

std::size_t ClassList::IndexOf(std::u16string_view name) {
  if (const auto known = m_indices.find(name); known != m_indices.end()) return known->second;
  // A class list whose push fails is dropped with its conversion, so the
  // name may stay in the index without its class.
  const auto added = m_indices.emplace(name, m_classes.size()).first;
  m_classes.push_back({&added->first, CaptionTrack(m_texts)});
  return added->second;
}

}  // namespace carvelin
