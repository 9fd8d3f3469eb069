/*
 * Hands out output names that do not clash, by probing a flat hash table whose slots point into
 * the list of names taken. Take looks a label up, numbers it while it clashes, then stores the
 * result in the free slot its last lookup found, so nothing may be added in between. Names that
 * differ only in A-Z case share a hash, so one probe meets exact and case-only matches alike.
 */
#include "sami/OutputNames.h"

#include "text/CharRules.h"

namespace carvelin {

namespace {

// FNV-1a over the units with A-Z folded, so that names that differ only in
// case meet in the table.
std::uint32_t FoldedHash(std::u16string_view name) {
  std::uint64_t hash = 14695981039346656037u;
  for (const char16_t u : name) {
    hash ^= FoldAscii(u);
    hash *= 1099511628211u;
  }
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

constexpr std::size_t kFirstSlots = 16;

}  // namespace

OutputNames::Match OutputNames::Find(std::u16string_view name, std::uint32_t hash,
                                     std::size_t& free) const {
  Match match = Match::kNone;
  const std::size_t mask = m_slots.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const Slot& entry = m_slots[slot];
    if (entry.index == 0) {
      free = slot;
      return match;
    }
    if (entry.hash != hash) continue;
    const std::u16string& earlier = m_names[entry.index - 1];
    if (earlier == name) return Match::kExact;
    // A case-only match does not end the probe, since an exact one may still follow.
    if (EqualsIgnoreAsciiCase(earlier, name)) match = Match::kCaseOnly;
  }
}

bool OutputNames::Clashes(Match match) {
  if (match == Match::kNone) return false;
  if (match == Match::kExact) return true;
  if (m_ignoresCase < 0) m_ignoresCase = m_namesIgnoreCase() ? 1 : 0;
  return m_ignoresCase == 1;
}

void OutputNames::Grow() {
  std::vector<Slot> slots(m_slots.empty() ? kFirstSlots : m_slots.size() * 2, Slot{0, 0});
  m_slots.swap(slots);
  const std::size_t mask = m_slots.size() - 1;
  // The stored hashes place the entries again without reading any name.
  for (const Slot& entry : slots) {
    if (entry.index == 0) continue;
    std::size_t slot = entry.hash & mask;
    while (m_slots[slot].index != 0) slot = (slot + 1) & mask;
    m_slots[slot] = entry;
  }
}

void OutputNames::Add(std::u16string name, std::uint32_t hash, std::size_t free) {
  m_names.push_back(std::move(name));
  m_slots[free] = {static_cast<std::uint32_t>(m_names.size()), hash};
  // With 16 slots the ninth name doubles the table, so a free slot is left to end every probe.
  if (2 * m_names.size() > m_slots.size()) Grow();
}

std::u16string OutputNames::Take(std::u16string_view label) {
  if (m_slots.empty()) Grow();
  std::u16string name(label);
  std::uint32_t hash = FoldedHash(name);
  std::size_t free = 0;
  if (Clashes(Find(name, hash, free))) {
    // Numbers are tried from where the last clash of this label stopped,
    // so that many clashing classes cost one look each.
    std::uint64_t& number = m_nextNumber.try_emplace(ToAsciiLower(label), 2).first->second;
    for (;; ++number) {
      // Cuts off the number tried before: "kr.2" goes back to "kr" and becomes "kr.3".
      name.resize(label.size());
      name += u'.';
      AppendDecimal(name, number);
      hash = FoldedHash(name);
      if (!Clashes(Find(name, hash, free))) break;
    }
    // Steps past the number this name uses.
    ++number;
  }
  Add(name, hash, free);
  return name;
}

bool OutputNames::HasNameLike(std::u16string_view name) const {
  if (m_slots.empty()) return false;
  std::size_t free = 0;
  return Find(name, FoldedHash(name), free) != Match::kNone;
}

}  // namespace carvelin
