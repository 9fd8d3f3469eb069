// The temporary files of ours that a replacing write leaves under a name
// for a moment: ".NAME.carvelin-XXXXXX" beside the target NAME (the name
// cut to 200 bytes, six letters or digits after it). The pattern is ours
// alone, so a later write of NAME can remove what a killed run left of it,
// and the temporaries in progress are known, so that a second interrupt can
// remove them before the program ends. POSIX only: on Windows a temporary
// is given no name that survives a kill of ours.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace carvelin {

// Removes every temporary file of ours in progress and holds back any
// later one until the program ends: for a second interrupt, just before
// the program ends by it. Never throws; does not return the lock it takes.
void RemoveTemporariesForExit() noexcept;

namespace detail {

// ".NAME.carvelin-" in the folder of target, NAME being the part of target
// from nameAt on (cut to 200 bytes, within the usual 255-byte limit on a
// name). May throw std::bad_alloc.
std::string TemporaryStem(const std::string& target, std::size_t nameAt);

// True when entry (a name alone) is a temporary of ours whose stem, less
// its folder, is stemName.
bool IsTemporaryOf(std::string_view entry, std::string_view stemName);

// The process's named temporaries. Making one happens under one lock with
// the list, so that no temporary of ours exists that the list does not
// hold; renaming or removing one needs no lock (a removal for the exit that
// meets it leaves either the target or no file, and the program is ending).
class TemporaryFiles {
 public:
  // Runs make(), which makes the file at path and returns true when it
  // did, with path on the list; path stays on it when made. May throw
  // std::bad_alloc (nothing is made then).
  template <class Make>
  bool Create(const std::string& path, Make make) {
    const std::lock_guard lock(m_mutex);
    m_inProgress.push_back(path);
    if (make()) return true;
    m_inProgress.pop_back();
    return false;
  }

  // Runs finish(), which renames or removes the file at path, then takes
  // path off the list; returns what finish() returned. Never throws.
  template <class Step>
  auto Finish(const std::string& path, Step finish) noexcept {
    const auto result = finish();
    const std::lock_guard lock(m_mutex);
    for (auto it = m_inProgress.begin(); it != m_inProgress.end(); ++it) {
      if (*it == path) {
        m_inProgress.erase(it);
        break;
      }
    }
    return result;
  }

  // Removes the temporaries of ours that an earlier run left beside
  // target (the folder is listed once per run). Never throws.
  void RemoveLeftovers(const std::string& target, std::size_t nameAt) noexcept;

  // Forgets the folders listed: the next run lists them anew.
  void Forget() noexcept;

  void RemoveAllAndHold() noexcept;

 private:
  std::mutex m_mutex;
  std::vector<std::string> m_inProgress;
  std::mutex m_leftoversMutex;
  // The temporaries of ours found in each folder listed, by name alone.
  std::unordered_map<std::string, std::vector<std::string>> m_leftovers;
};

TemporaryFiles& Temporaries();

}  // namespace detail
}  // namespace carvelin
