#include "sami/ClassList.h"

namespace carvelin {

namespace {

// FNV-1a over the units: class names are short, and this is quick on them.
std::uint64_t HashName(std::u16string_view name) {
  std::uint64_t hash = 14695981039346656037u;
  for (const char16_t u : name) {
    hash ^= u;
    hash *= 1099511628211u;
  }
  return hash;
}

constexpr std::size_t kFirstSlots = 16;

}  // namespace

std::size_t ClassList::Probe(std::uint64_t hash, std::u16string_view name) const {
  const std::size_t mask = m_slots.size() - 1;
  for (std::size_t slot = static_cast<std::size_t>(hash) & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t entry = m_slots[slot];
    if (entry == 0) return slot;
    const Class& known = m_classes[entry - 1];
    if (known.hash == hash && known.name == name) return slot;
  }
}

void ClassList::Grow() {
  std::vector<std::uint32_t> slots(m_slots.empty() ? kFirstSlots : m_slots.size() * 2, 0);
  m_slots.swap(slots);
  for (std::size_t i = 0; i < m_classes.size(); ++i) {
    m_slots[Probe(m_classes[i].hash, m_classes[i].name)] = static_cast<std::uint32_t>(i + 1);
  }
}

std::size_t ClassList::IndexOf(std::u16string_view name) {
  if (m_slots.empty()) Grow();
  const std::uint64_t hash = HashName(name);
  std::size_t slot = Probe(hash, name);
  if (m_slots[slot] != 0) return m_slots[slot] - 1;

  m_classes.push_back({std::u16string(name), hash, CaptionTrack(m_texts)});
  if (2 * m_classes.size() > m_slots.size()) {
    Grow();
  } else {
    m_slots[slot] = static_cast<std::uint32_t>(m_classes.size());
  }
  return m_classes.size() - 1;
}

}  // namespace carvelin
