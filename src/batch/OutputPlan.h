// Where a Convert run puts its outputs when they do not simply go beside
// their inputs: under an output folder, keeping each file's folder below
// the folder it was found in, or nowhere at all for a dry run, which only
// tells what would be written.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/FileSystem.h"
#include "sami/SamiOptions.h"
#include "textfile/FileOutcome.h"

namespace carvelin {

class OutputPlan {
 public:
  // dryRun: nothing is written and no folder is made; the files are still
  // read and converted, so the outputs told are those a run would write.
  // numberClashes: no output path is written twice in the run (set with
  // an output folder, where files from different folders meet).
  OutputPlan(bool dryRun, bool numberClashes) : m_dryRun(dryRun), m_numberClashes(numberClashes) {}

  // The outputs of the listed file input go into folder (path text up to
  // and including a separator) instead of beside it. Set before the run.
  // May throw std::bad_alloc.
  void Place(std::u16string_view input, std::u16string_view folder);

  // The folder the outputs placed elsewhere lie under (the output folder
  // of the command line, with its separator), made before the run; empty
  // when none is set. Set before the run.
  void SetRoot(std::u16string_view root) { m_root = root; }
  std::u16string_view Root() const { return m_root; }

  // The folder given to Place for input, or the input's own folder.
  std::u16string_view FolderFor(std::u16string_view input) const;

  bool DryRun() const { return m_dryRun; }

  // The path an output meant for wanted is written to: wanted itself,
  // unless numbering clashes and an earlier output of the run took it
  // (the same text, or the same but for A-Z case where ignoreCase() says
  // names ignore case there); then wanted with ".N" before its extension
  // with the smallest N from 2 that no output of the run took
  // ("x.UTF8.srt" gives "x.UTF8.2.srt"). The path is then taken. Safe to
  // call from several threads. May throw std::bad_alloc.
  std::u16string Claim(std::u16string_view wanted, const std::function<bool()>& ignoreCase);

 private:
  bool Taken(const std::u16string& path, const std::function<bool()>& ignoreCase) const;

  const bool m_dryRun;
  const bool m_numberClashes;
  std::u16string m_root;
  std::unordered_map<std::u16string, std::u16string> m_folders;
  std::mutex m_mutex;
  std::unordered_set<std::u16string> m_taken;
  std::unordered_set<std::u16string> m_takenFolded;
  // For each path wanted again, the N from which its numbered forms may be
  // free: every form below it was taken, and what is taken stays taken, so
  // many files of one name are numbered without counting from 2 each time.
  std::unordered_map<std::u16string, std::uint64_t> m_firstFree;
};

// The file of a listed row converted through fs with its outputs placed
// as plan says (see ConvertListedFile): outcome.placed tells each output
// written, or that a dry run would write. Never throws.
[[nodiscard]] FileOutcome ConvertPlaced(std::u16string_view path, bool subRip, IFileSystem& fs,
                                        OutputPlan& plan, const SamiOptions& sami) noexcept;

}  // namespace carvelin
