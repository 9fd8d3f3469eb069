// Where a Convert run puts its outputs when they do not simply go beside
// their inputs: under an output folder, keeping each file's folder below
// the folder it was found in, or nowhere at all for a dry run, which only
// tells what would be written.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "batch/RowResult.h"
#include "platform/FileSystem.h"
#include "textfile/InputFormat.h"
#include "textfile/NumberedNames.h"
#include "textfile/OutputChoices.h"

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
  // unless numbering clashes and an earlier output of the run took it;
  // then numbered as NumberedNames numbers it, ".N" before its extension
  // ("x.UTF8.srt" gives "x.UTF8.2.srt"), ignoreCase() telling whether
  // names there ignore case. The path is then taken. Safe to call from
  // several threads. May throw std::bad_alloc.
  std::u16string Claim(std::u16string_view wanted, const std::function<bool()>& ignoreCase);

  // Gives back a path Claim gave whose output was not written, a file not
  // ours being there: no output of the run took it, so the next output
  // that wants it gets it as it is, and meets that file as this one did,
  // instead of a number. Safe to call from several threads. Never throws
  // (without memory to note it the path stays taken).
  void Release(std::u16string_view path) noexcept;

 private:
  const bool m_dryRun;
  const bool m_numberClashes;
  std::u16string m_root;
  std::unordered_map<std::u16string, std::u16string> m_folders;
  std::mutex m_mutex;
  NumberedNames m_taken;
  // Paths Claim gave and Release gave back, each to be given once more.
  std::unordered_set<std::u16string> m_released;
};

// The file of a listed row converted by format through fs with its outputs
// placed as plan says (see ConvertListedFile): placed tells each output
// written, or that a dry run would write. Never throws.
[[nodiscard]] RowResult ConvertPlaced(std::u16string_view path, const InputFormat& format,
                                      IFileSystem& fs, OutputPlan& plan,
                                      const OutputChoices& choices) noexcept;

}  // namespace carvelin
