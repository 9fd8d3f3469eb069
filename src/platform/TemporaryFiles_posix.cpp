/*
 * Names, recognises and removes the temporaries that replacing writes put beside their targets.
 * TemporaryStem builds the fixed part of a name and IsTemporaryOf matches a directory entry
 * against it. RemoveLeftovers uses both on a cached listing of the folder, while RemoveAllAndHold
 * works from the list of files in progress. The two sets of data have separate mutexes, so listing
 * a folder does not hold up Create or Finish.
 */
#include <dirent.h>
#include <unistd.h>

#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/TemporaryFiles.h"

namespace carvelin {

namespace detail {

namespace {

constexpr std::string_view kMark = ".carvelin-";
constexpr std::size_t kSuffixLength = 6;
// The longest name is 1 + 200 + 10 + 6 = 217 bytes.
constexpr std::size_t kNameKept = 200;

bool IsLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The temporaries of ours in folder, by name alone.
std::vector<std::string> ListTemporaries(const std::string& folder) {
  std::vector<std::string> found;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    // The entry's own front serves as its stem, so any target's temporary matches. The size test
    // demands at least one byte of NAME: ".a.carvelin-Ab12Z9" just passes.
    if (name.size() > 1 + kMark.size() + kSuffixLength && name.front() == '.' &&
        IsTemporaryOf(name, name.substr(0, name.size() - kSuffixLength))) {
      // Caught here so that closedir still runs; the names found so far are returned.
      try {
        found.emplace_back(name);
      } catch (const std::bad_alloc&) {
        break;
      }
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace

std::string TemporaryStem(const std::string& target, std::size_t nameAt) {
  std::string stem = target.substr(0, nameAt);
  stem += '.';
  stem += std::string_view(target).substr(nameAt, kNameKept);
  stem += kMark;
  return stem;
}

bool IsTemporaryOf(std::string_view entry, std::string_view stemName) {
  if (entry.size() != stemName.size() + kSuffixLength || !entry.starts_with(stemName) ||
      !stemName.ends_with(kMark)) {
    return false;
  }
  for (const char c : entry.substr(stemName.size())) {
    if (!IsLetterOrDigit(c)) return false;
  }
  return true;
}

void TemporaryFiles::RemoveLeftovers(const std::string& target, std::size_t nameAt) noexcept {
  try {
    const std::string prefix = target.substr(0, nameAt);
    // A bare file name has no folder part, so "." is listed, but the paths unlinked below keep the
    // empty prefix.
    const std::string folder = prefix.empty() ? std::string(".") : prefix;
    const std::string stem = TemporaryStem(target, nameAt);
    const std::string_view stemName = std::string_view(stem).substr(nameAt);
    const std::lock_guard lock(m_leftoversMutex);
    auto it = m_leftovers.find(folder);
    // Later calls for the same folder reuse this list until Forget clears it.
    if (it == m_leftovers.end()) it = m_leftovers.emplace(folder, ListTemporaries(folder)).first;
    std::vector<std::string>& names = it->second;
    for (auto name = names.begin(); name != names.end();) {
      if (IsTemporaryOf(*name, stemName)) {
        ::unlink((prefix + *name).c_str());
        name = names.erase(name);
      } else {
        ++name;
      }
    }
  } catch (const std::bad_alloc&) {
    // Left for a later run: the write itself goes on.
  }
}

void TemporaryFiles::Forget() noexcept {
  const std::lock_guard lock(m_leftoversMutex);
  m_leftovers.clear();
}

void TemporaryFiles::RemoveAllAndHold() noexcept {
  // Never unlocked: a later Create blocks before making its file, and a Finish blocks after its
  // step has run.
  m_mutex.lock();
  for (const std::string& path : m_inProgress) ::unlink(path.c_str());
  m_inProgress.clear();
}

TemporaryFiles& Temporaries() {
  static TemporaryFiles temporaries;
  return temporaries;
}

}  // namespace detail

void RemoveTemporariesForExit() noexcept { detail::Temporaries().RemoveAllAndHold(); }

}  // namespace carvelin
