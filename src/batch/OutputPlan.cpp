#include "batch/OutputPlan.h"

#include <memory>
#include <utility>
#include <vector>

#include "platform/PathRules.h"
#include "sami/SamiConverter.h"
#include "srt/SrtRewriter.h"
#include "text/CharRules.h"

namespace carvelin {

namespace {

// The length of path's folder, its last separator included.
std::size_t FolderLength(std::u16string_view path) {
  const std::size_t slash = LastPathSeparator(path);
  return slash == std::u16string_view::npos ? 0 : slash + 1;
}

// An output of a dry run: its bytes go nowhere.
class DiscardedOutput final : public IOutputFile {
 public:
  bool Write(const void*, std::size_t) override { return true; }
  FileError Commit() override { return {}; }
};

// The file system one row is converted through: reads go to the machine's
// files, and each output the converter names beside the input is moved to
// the plan's folder for the row, given a free name where an earlier file
// of the run wrote one, its folders made on the way (or, in a dry run, it
// is only noted).
class PlacedFileSystem final : public IFileSystem {
 public:
  PlacedFileSystem(IFileSystem& fs, OutputPlan& plan, std::u16string_view input)
      : m_fs(fs),
        m_plan(plan),
        m_inputFolder(FolderLength(input)),
        m_folder(plan.FolderFor(input)) {}

  std::vector<FileOutcome::Placed>& Placed() { return m_placed; }

  // Where the output that the converter named target went.
  std::u16string PlacedPath(std::u16string_view target) const {
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
      if (m_targets[i] == target) return m_placed[i].path;
    }
    return Moved(target);
  }

  FileError ReadAll(std::u16string_view path, FileBytes& out) override {
    return m_fs.ReadAll(path, out);
  }

  FileError CreateReplacing(std::u16string_view target,
                            std::unique_ptr<IOutputFile>& out) override {
    out.reset();
    try {
      const std::u16string wanted = Moved(target);
      std::u16string path = m_plan.Claim(wanted, [&] { return NamesIgnoreCase(wanted); });
      m_targets.emplace_back(target);
      m_placed.push_back({path, path == wanted ? std::u16string() : wanted});
      if (m_plan.DryRun()) {
        out = std::make_unique<DiscardedOutput>();
        return {};
      }
      if (!m_folderMade && !m_folder.empty()) {
        if (const FileError error = m_fs.CreateFolders(m_folder)) return error;
        m_folderMade = true;
      }
      return m_fs.CreateReplacing(path, out);
    } catch (const std::bad_alloc&) {
      return {FileError::Kind::kCannotWrite, std::make_error_code(std::errc::not_enough_memory)};
    }
  }

  bool NamesIgnoreCase(std::u16string_view path) noexcept override {
    try {
      // The output's folder may not be made yet (always so in a dry run):
      // the nearest folder on its way that is there is asked instead.
      std::u16string moved = Moved(path);
      std::size_t folder = FolderLength(moved);
      while (folder > 0 && !m_fs.IsFolder(std::u16string_view(moved).substr(0, folder))) {
        folder = FolderLength(std::u16string_view(moved).substr(0, folder - 1));
      }
      if (folder == FolderLength(moved)) return m_fs.NamesIgnoreCase(moved);
      // A name in that folder (the working folder when none is there).
      moved.resize(folder);
      moved += u'x';
      return m_fs.NamesIgnoreCase(moved);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }

 private:
  // The converter's path beside the input, as the plan's folder spells it.
  std::u16string Moved(std::u16string_view path) const {
    std::u16string moved(m_folder);
    moved += path.substr(m_inputFolder < path.size() ? m_inputFolder : path.size());
    return moved;
  }

  IFileSystem& m_fs;
  OutputPlan& m_plan;
  std::size_t m_inputFolder;
  std::u16string m_folder;
  bool m_folderMade = false;
  // The converter's name of each output, and where it went.
  std::vector<std::u16string> m_targets;
  std::vector<FileOutcome::Placed> m_placed;
};

}  // namespace

void OutputPlan::Place(std::u16string_view input, std::u16string_view folder) {
  m_folders.insert_or_assign(std::u16string(input), std::u16string(folder));
}

std::u16string_view OutputPlan::FolderFor(std::u16string_view input) const {
  const auto found = m_folders.find(std::u16string(input));
  if (found != m_folders.end()) return found->second;
  return input.substr(0, FolderLength(input));
}

bool OutputPlan::Taken(const std::u16string& path, const std::function<bool()>& ignoreCase) const {
  if (m_taken.contains(path)) return true;
  return m_takenFolded.contains(ToAsciiLower(path)) && ignoreCase();
}

std::u16string OutputPlan::Claim(std::u16string_view wanted,
                                 const std::function<bool()>& ignoreCase) {
  std::u16string path(wanted);
  if (!m_numberClashes) return path;
  const std::lock_guard lock(m_mutex);
  // Asked once, and only when a name differs from a taken one in case alone.
  int ignores = -1;
  const auto asked = [&] {
    if (ignores < 0) ignores = ignoreCase() ? 1 : 0;
    return ignores == 1;
  };
  if (Taken(path, asked)) {
    const std::size_t name = FolderLength(wanted);
    const std::size_t dot = wanted.rfind(u'.');
    const std::size_t at = dot == std::u16string_view::npos || dot < name ? wanted.size() : dot;
    const auto numbered = [&](std::uint64_t number) {
      path = wanted.substr(0, at);
      path += u'.';
      AppendDecimal(path, number);
      path += wanted.substr(at);
    };
    std::uint64_t& n = m_firstFree.try_emplace(std::u16string(wanted), 2).first->second;
    for (numbered(n); Taken(path, asked); numbered(++n)) {
    }
    ++n;
  }
  m_taken.insert(path);
  m_takenFolded.insert(ToAsciiLower(path));
  return path;
}

FileOutcome ConvertPlaced(std::u16string_view path, bool subRip, IFileSystem& fs, OutputPlan& plan,
                          const SamiOptions& sami) noexcept {
  try {
    PlacedFileSystem placed(fs, plan, path);
    CSrtRewriter rewriter;
    CSamiConverter converter;
    FileOutcome outcome =
        subRip ? rewriter.RewriteFile(path, placed) : converter.ConvertFile(path, placed, sami);
    if (!outcome.output.empty()) outcome.output = placed.PlacedPath(outcome.output);
    outcome.placed = std::move(placed.Placed());
    return outcome;
  } catch (...) {
    return FileOutcome::OutOfMemory(subRip ? FileOutcome::Conversion::kRewriteSrt
                                           : FileOutcome::Conversion::kConvertSami);
  }
}

}  // namespace carvelin
