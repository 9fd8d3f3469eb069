#include "batch/FolderWalk.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "platform/PathRules.h"
#include "platform/ShortcutResolver.h"
#include "text/CharRules.h"

namespace carvelin {

namespace {

constexpr std::u16string_view kSrt = u".srt";
constexpr std::u16string_view kSmi = u".smi";
constexpr std::u16string_view kRewritten = u".UTF8.srt";

bool IsSubtitleName(std::u16string_view name) {
  return EndsWithIgnoreAsciiCase(name, kSrt) || EndsWithIgnoreAsciiCase(name, kSmi);
}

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

std::vector<bool> OwnOutputs(const std::vector<std::u16string_view>& names, bool ignoreAsciiCase) {
  // Names are kept A-Z lower-cased when case is ignored, then told apart
  // as the file system tells them apart.
  const auto key = [ignoreAsciiCase](std::u16string_view text) {
    return ignoreAsciiCase ? ToAsciiLower(text) : std::u16string(text);
  };
  const auto same = [&](std::u16string_view a, std::u16string_view b) {
    return SamePathText(key(a), key(b));
  };
  const auto endsWith = [&](std::u16string_view text, std::u16string_view word) {
    return text.size() >= word.size() && same(text.substr(text.size() - word.size()), word);
  };
  struct Hash {
    std::size_t operator()(const std::u16string& text) const noexcept { return PathTextHash(text); }
  };
  struct Same {
    bool operator()(const std::u16string& a, const std::u16string& b) const noexcept {
      return SamePathText(a, b);
    }
  };
  std::unordered_set<std::u16string, Hash, Same> srtStems;
  std::unordered_set<std::u16string, Hash, Same> smiStems;
  for (const std::u16string_view name : names) {
    const std::u16string_view stem = name.substr(0, name.size() < 4 ? 0 : name.size() - 4);
    if (EndsWithIgnoreAsciiCase(name, kSrt)) srtStems.insert(key(stem));
    if (EndsWithIgnoreAsciiCase(name, kSmi)) smiStems.insert(key(stem));
  }
  std::vector<bool> own(names.size(), false);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::u16string_view name = names[i];
    if (!endsWith(name, kSrt)) continue;
    if (endsWith(name, kRewritten) &&
        srtStems.contains(key(name.substr(0, name.size() - kRewritten.size())))) {
      own[i] = true;
      continue;
    }
    // NAME "." X ".srt": every '.' that leaves room for the ".srt" after it
    // may end a SAMI file's stem.
    const std::size_t lastDot = name.size() - kSrt.size();
    for (std::size_t dot = name.find(u'.'); dot < lastDot; dot = name.find(u'.', dot + 1)) {
      if (smiStems.contains(key(name.substr(0, dot)))) {
        own[i] = true;
        break;
      }
    }
  }
  return own;
}

void WalkFolder(IFileSystem& fs, std::u16string_view folder, std::u16string_view skipped,
                std::vector<FoundFile>& out,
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
      if (!file || !IsSubtitleName(entry.name)) continue;
      names.push_back(entry.name);
      files.push_back(&entry);
    }
    const std::vector<bool> own = OwnOutputs(names, false);
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (own[i]) continue;
      std::u16string found = path + files[i]->name;
      if (files[i]->kind == FolderEntry::Kind::kLinkToFile) {
        std::u16string target = ResolveShortcut(found);
        if (!target.empty()) found = std::move(target);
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
