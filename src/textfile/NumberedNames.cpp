/*
 * Hands out names that do not clash, adding a number where needed. Names live in a list, and an
 * open-addressed table of hashes and list positions finds them; Find also yields the free slot
 * that Add then fills. Two maps remember where numbering left off, so repeated names do not retry
 * taken numbers.
 */
#include "textfile/NumberedNames.h"

#include <algorithm>

#include "platform/PathRules.h"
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
  // Mixes the high half in, since the table picks slots by the low bits.
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

// Has to be a power of two: slots are chosen with size - 1 as a mask, and Grow only doubles.
constexpr std::size_t kFirstSlots = 16;

}  // namespace

// Needs a table with at least one free slot, which is what ends the probing. free is left unset on
// kExact.
NumberedNames::Match NumberedNames::Find(std::u16string_view name, std::uint32_t hash,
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
    // Keeps probing, as an exact match may sit further along.
    if (EqualsIgnoreAsciiCase(earlier, name)) match = Match::kCaseOnly;
  }
}

void NumberedNames::Grow() {
  std::vector<Slot> slots(m_slots.empty() ? kFirstSlots : m_slots.size() * 2, Slot{0, 0});
  m_slots.swap(slots);
  const std::size_t mask = m_slots.size() - 1;
  // The names are distinct, so the stored hashes suffice to place them again.
  for (const Slot& entry : slots) {
    if (entry.index == 0) continue;
    std::size_t slot = entry.hash & mask;
    while (m_slots[slot].index != 0) slot = (slot + 1) & mask;
    m_slots[slot] = entry;
  }
}

void NumberedNames::Add(std::u16string name, std::uint32_t hash, std::size_t free) {
  m_names.push_back(std::move(name));
  // free must come from a Find made since the table last changed. The ninth name in 16 slots makes
  // 18 > 16 and doubles the table.
  m_slots[free] = {static_cast<std::uint32_t>(m_names.size()), hash};
  if (2 * m_names.size() > m_slots.size()) Grow();
}

// Where case is ignored, taking "KR", "kr", "Kr" with numberAt 2 gives "KR", "kr.2", "Kr.3": the
// second leaves 3 under the folded "kr", where the third starts.
std::u16string NumberedNames::Take(std::u16string_view wanted, std::size_t numberAt,
                                   const std::function<bool()>& ignoreCase) {
  if (m_slots.empty()) Grow();
  int ignores = -1;  // not asked yet
  const auto clashes = [&](Match match) {
    if (match == Match::kNone) return false;
    if (match == Match::kExact) return true;
    if (ignores < 0) ignores = ignoreCase() ? 1 : 0;
    return ignores == 1;
  };
  std::u16string name(wanted);
  std::uint32_t hash = FoldedHash(name);
  std::size_t free = 0;
  if (clashes(Find(name, hash, free))) {
    numberAt = std::min(numberAt, wanted.size());
    std::uint64_t& fromExact = m_firstFree.try_emplace(name, 2).first->second;
    std::uint64_t number = fromExact;
    if (ignores == 1) {
      const auto folded = m_firstFreeFolded.find(ToAsciiLower(wanted));
      if (folded != m_firstFreeFolded.end()) number = std::max(number, folded->second);
    }
    for (;; ++number) {
      name.assign(wanted.substr(0, numberAt));
      name += u'.';
      AppendDecimal(name, number);
      name += wanted.substr(numberAt);
      hash = FoldedHash(name);
      // A numbered form can itself be a name taken earlier, so each is looked up too; free ends up
      // belonging to the form chosen.
      if (!clashes(Find(name, hash, free))) break;
    }
    fromExact = number + 1;
    if (ignores == 1) {
      std::uint64_t& fromFolded =
          m_firstFreeFolded.try_emplace(ToAsciiLower(wanted), 2).first->second;
      fromFolded = std::max(fromFolded, number + 1);
    }
  }
  Add(name, hash, free);
  return name;
}

bool NumberedNames::HasNameLike(std::u16string_view name) const {
  // Find would compute its mask from size 0.
  if (m_slots.empty()) return false;
  std::size_t free = 0;
  return Find(name, FoldedHash(name), free) != Match::kNone;
}

std::size_t NumberPlace(std::u16string_view path) noexcept {
  const std::size_t slash = LastPathSeparator(path);
  const std::size_t nameStart = slash == std::u16string_view::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind(u'.');
  // A dot in a folder's name does not count: "d.x/name" gives 8, its end.
  return dot == std::u16string_view::npos || dot < nameStart ? path.size() : dot;
}

}  // namespace carvelin
