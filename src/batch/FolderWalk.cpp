#include "batch/FolderWalk.h"

#include <algorithm>
#include <new>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>

#include "batch/Formats.h"
#include "platform/PathRules.h"
#include "platform/ShortcutResolver.h"
#include "text/CharRules.h"

namespace carvelin {

namespace {

bool IsSubtitleName(std::u16string_view name) { return FormatOfFile(name) != nullptr; }

// The order of names as the system spells them: bytes here, UTF-16 units
// on Windows; path text alone would put a name that is not UTF-8 elsewhere.
void SortByNativeName(std::vector<FolderEntry>& entries) {
  std::vector<std::pair<NativePath, FolderEntry>> keyed;
  keyed.reserve(entries.size());
  for (FolderEntry& entry : entries) {
    NativePath key = PathFromText(entry.name);
    keyed.emplace_back(std::move(key), std::move(entry));
  }
  std::sort(keyed.begin(), keyed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < keyed.size(); ++i) entries[i] = std::move(keyed[i].second);
}

}  // namespace

std::vector<bool> OwnOutputs(IFileSystem& fs, std::u16string_view folder,
                             const std::vector<std::u16string_view>& names,
                             const OutputChoices& choices, bool ignoreAsciiCase) {
  // Names are kept A-Z lower-cased when case is ignored, then told apart
  // as the file system tells them apart.
  const auto key = [ignoreAsciiCase](std::u16string_view text) {
    return ignoreAsciiCase ? ToAsciiLower(text) : std::u16string(text);
  };
  struct Hash {
    std::size_t operator()(const std::u16string& text) const noexcept { return PathTextHash(text); }
  };
  struct Same {
    bool operator()(const std::u16string& a, const std::u16string& b) const noexcept {
      return SamePathText(a, b);
    }
  };
  // Each format's inputs among names, by stem.
  using Stems = std::unordered_multimap<std::u16string, std::size_t, Hash, Same>;
  const std::span<const InputFormat* const> formats = InputFormats();
  std::vector<Stems> inputs(formats.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    for (std::size_t f = 0; f < formats.size(); ++f) {
      if (IsInputOf(*formats[f], names[i])) {
        inputs[f].emplace(key(InputStem(*formats[f], names[i])), i);
      }
    }
  }
  // An input's outputs, asked once, when a name is tied to it.
  std::vector<std::optional<std::vector<std::u16string>>> outputs(names.size());
  const auto writes = [&](const InputFormat& format, std::size_t input, std::u16string_view name) {
    std::optional<std::vector<std::u16string>>& known = outputs[input];
    if (!known) {
      std::u16string path(folder);
      path += names[input];
      known = format.outputsOf(path, fs, choices);
    }
    const std::u16string wanted = key(name);
    return std::any_of(known->begin(), known->end(), [&](std::u16string_view output) {
      const std::size_t slash = LastPathSeparator(output);
      if (slash != std::u16string_view::npos) output.remove_prefix(slash + 1);
      return SamePathText(key(output), wanted);
    });
  };
  std::vector<bool> own(names.size(), false);
  std::vector<std::u16string_view> stems;
  for (std::size_t i = 0; i < names.size(); ++i) {
    for (std::size_t f = 0; f < formats.size() && !own[i]; ++f) {
      stems.clear();
      formats[f]->ownerStems(names[i], choices, ignoreAsciiCase, stems);
      for (std::size_t s = 0; s < stems.size() && !own[i]; ++s) {
        const auto [first, last] = inputs[f].equal_range(key(stems[s]));
        for (auto it = first; it != last && !own[i]; ++it) {
          own[i] = writes(*formats[f], it->second, names[i]);
        }
      }
    }
  }
  return own;
}

void WalkFolder(IFileSystem& fs, std::u16string_view folder, std::u16string_view skipped,
                const OutputChoices& choices, std::vector<FoundFile>& out,
                const std::function<void(std::u16string_view, const FileError&)>& onError) {
  // Folders below are joined with the separator the folder was given with,
  // so that paths print in one spelling ("Shows/S01/e01.smi" on Windows
  // too); the system's own when it was given none.
  const std::size_t given = LastPathSeparator(folder);
  const char16_t separator = given == std::u16string_view::npos ? kPathSeparator : folder[given];
  std::u16string root(folder);
  if (!root.empty() && !IsPathSeparator(root.back())) root += separator;
  const auto isSkipped = [&](std::u16string_view path) {
    return !skipped.empty() && fs.SameFolder(path, skipped);
  };
  if (isSkipped(root)) return;

  // Folders still to walk, the next one last.
  std::vector<std::u16string> pending{root};
  std::vector<FolderEntry> entries;
  while (!pending.empty()) {
    const std::u16string path = std::move(pending.back());
    pending.pop_back();
    if (const FileError error = fs.ListFolder(path, entries)) {
      onError(path, error);
      continue;
    }
    SortByNativeName(entries);
    const std::u16string relative = path.substr(root.size());

    std::vector<std::u16string_view> names;
    std::vector<const FolderEntry*> files;
    for (const FolderEntry& entry : entries) {
      const bool file =
          entry.kind == FolderEntry::Kind::kFile || entry.kind == FolderEntry::Kind::kLinkToFile;
      if (!IsSubtitleName(entry.name)) continue;
      if (!file) {
        if (entry.kind == FolderEntry::Kind::kOther) {
          onError(path + entry.name, {FileError::Kind::kNotRegularFile, {}});
        }
        continue;
      }
      names.push_back(entry.name);
      files.push_back(&entry);
    }
    const std::vector<bool> own = OwnOutputs(fs, path, names, choices, false);
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (own[i]) continue;
      std::u16string found = path + files[i]->name;
      if (files[i]->kind == FolderEntry::Kind::kLinkToFile) {
        ShortcutTarget target = ResolveShortcut(found);
        // Not knowing the target is not a reason to read through the link.
        if (target.outOfMemory) throw std::bad_alloc();
        if (!target.path.empty()) found = std::move(target.path);
      }
      out.push_back({std::move(found), relative});
    }

    // Walked in name order: pushed last to first.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      if (it->kind != FolderEntry::Kind::kFolder) continue;
      std::u16string sub = path + it->name;
      sub += separator;
      if (!isSkipped(sub)) pending.push_back(std::move(sub));
    }
  }
}

}  // namespace carvelin
