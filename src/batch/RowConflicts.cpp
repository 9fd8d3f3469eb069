#include "batch/RowConflicts.h"

#include <algorithm>

#include "textfile/CharRules.h"

namespace carvelin {

int RowConflicts::Find(const Index& index, const std::u16string& key) {
  const auto found = index.find(key);
  return found == index.end() ? -1 : found->second;
}

int RowConflicts::FindFamiliesOf(const std::u16string& key, std::size_t nameStart) const {
  int last = -1;
  std::u16string prefix;
  for (std::size_t dot = key.find(u'.', nameStart); dot != std::u16string::npos;
       dot = key.find(u'.', dot + 1)) {
    prefix.assign(key, 0, dot + 1);
    last = std::max(last, Find(m_families, prefix));
  }
  return last;
}

void RowConflicts::AddPrefixes(const std::u16string& key, std::size_t nameStart, int row) {
  for (std::size_t dot = key.find(u'.', nameStart); dot != std::u16string::npos;
       dot = key.find(u'.', dot + 1)) {
    m_within[key.substr(0, dot + 1)] = row;
  }
}

int RowConflicts::Add(std::u16string_view folder, std::u16string_view name, bool subRip,
                      std::u16string_view outputFolder) {
  const int row = m_next++;
  constexpr std::size_t kExtension = 4;  // ".srt", ".smi"
  if (name.size() < kExtension) {
    m_barrier = row;
    return row - 1;
  }
  std::u16string input = ToAsciiLower(folder);
  const std::size_t nameStart = input.size();
  input += ToAsciiLower(name);

  // The input, against what earlier rows write.
  int wait = std::max({m_barrier, Find(m_written, input), FindFamiliesOf(input, nameStart)});

  // The outputs' names begin where the input's do, in the output folder.
  std::u16string output =
      outputFolder.empty() ? input.substr(0, nameStart) : ToAsciiLower(outputFolder);
  const std::size_t outputNameStart = output.size();
  output.append(input, nameStart, input.size() - nameStart - kExtension);
  if (subRip) {
    // As the rewriter names its output: ".srt" (any case) gives way to
    // ".UTF8.srt"; any other name keeps its end.
    if (!input.ends_with(u".srt")) output.append(input, input.size() - kExtension);
    output += u".utf8.srt";
    wait = std::max({wait, Find(m_read, output), Find(m_written, output),
                     FindFamiliesOf(output, outputNameStart)});
    m_written[output] = row;
  } else {
    // A family: every name that begins with it. It meets an earlier family
    // that it begins with or that begins with it, and every earlier name in
    // it.
    output += u'.';
    wait = std::max({wait, FindFamiliesOf(output, outputNameStart), Find(m_within, output)});
    m_families[output] = row;
  }
  AddPrefixes(output, outputNameStart, row);
  AddPrefixes(input, nameStart, row);
  m_read[std::move(input)] = row;
  return wait;
}

}  // namespace carvelin
