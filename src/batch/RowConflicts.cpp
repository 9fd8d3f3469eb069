#include "batch/RowConflicts.h"

#include <algorithm>
#include <functional>

#include "text/CharRules.h"

namespace carvelin {

namespace {

// The index key of text. Two texts with one key are taken to be the same
// name: a row then waits when it need not, and never the other way.
RowConflicts::Key KeyOf(std::u16string_view text) { return std::hash<std::u16string_view>{}(text); }

}  // namespace

int RowConflicts::Find(const Index& index, std::u16string_view text) {
  const auto found = index.find(KeyOf(text));
  return found == index.end() ? -1 : found->second;
}

int RowConflicts::FindFamiliesOf(std::u16string_view text, std::size_t nameStart) const {
  int last = -1;
  for (std::size_t dot = text.find(u'.', nameStart); dot != std::u16string_view::npos;
       dot = text.find(u'.', dot + 1)) {
    last = std::max(last, Find(m_families, text.substr(0, dot + 1)));
  }
  return last;
}

void RowConflicts::AddPrefixes(std::u16string_view text, std::size_t nameStart, int row) {
  for (std::size_t dot = text.find(u'.', nameStart); dot != std::u16string_view::npos;
       dot = text.find(u'.', dot + 1)) {
    Record(m_within, text.substr(0, dot + 1), row);
  }
}

void RowConflicts::Record(Index& index, std::u16string_view text, int row) {
  const Key key = KeyOf(text);
  index[key] = row;
  m_recorded.push_back({row, &index, key});
}

void RowConflicts::ForgetBefore(int row) noexcept {
  while (!m_recorded.empty() && m_recorded.front().row < row) {
    const Recorded& recorded = m_recorded.front();
    const auto found = recorded.index->find(recorded.key);
    // A later row recorded under the same key keeps it.
    if (found != recorded.index->end() && found->second == recorded.row) {
      recorded.index->erase(found);
    }
    m_recorded.pop_front();
  }
}

int RowConflicts::Add(std::u16string_view folder, std::u16string_view name,
                      const OutputReach& reach, std::u16string_view outputFolder) {
  const int row = m_next++;
  if (!reach.known) {
    m_barrier = row;
    return row - 1;
  }
  std::u16string input = ToAsciiLower(folder);
  const std::size_t nameStart = input.size();
  input += ToAsciiLower(name);

  // The input, against what earlier rows write.
  int wait = std::max({m_barrier, Find(m_written, input), FindFamiliesOf(input, nameStart)});

  // The outputs' names, in the output folder.
  std::u16string output =
      outputFolder.empty() ? input.substr(0, nameStart) : ToAsciiLower(outputFolder);
  const std::size_t outputNameStart = output.size();
  output += ToAsciiLower(reach.name);
  if (!reach.family) {
    wait = std::max({wait, Find(m_read, output), Find(m_written, output),
                     FindFamiliesOf(output, outputNameStart)});
    Record(m_written, output, row);
  } else {
    // A family: every name that begins with it. It meets an earlier family
    // that it begins with or that begins with it, and every earlier name in
    // it.
    wait = std::max({wait, FindFamiliesOf(output, outputNameStart), Find(m_within, output)});
    Record(m_families, output, row);
  }
  AddPrefixes(output, outputNameStart, row);
  AddPrefixes(input, nameStart, row);
  Record(m_read, input, row);
  return wait;
}

}  // namespace carvelin
