#include "batch/OutputPlan.h"

#include <memory>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/PathRules.h"

namespace carvelin {

namespace {

// The length of path's folder, its last separator included.
std::size_t FolderLength(std::u16string_view path) {
  const std::size_t slash = LastPathSeparator(path);
  return slash == std::u16string_view::npos ? 0 : slash + 1;
}

// The file system one row is converted through: reads go to the machine's
// files, and each output the converter names beside the input is moved to
// the plan's folder for the row, given a free name where an earlier file
// of the run wrote one, its folders made on the way (or, in a dry run, it
// is only noted). A path read that is not the input is one of its outputs,
// looked at before it is replaced (WriteUtf8FileIfOurs): it is read where
// that output goes.
class PlacedFileSystem final : public IFileSystem {
 public:
  PlacedFileSystem(IFileSystem& fs, OutputPlan& plan, std::u16string_view input)
      : m_fs(fs),
        m_plan(plan),
        m_input(input),
        m_inputFolder(FolderLength(input)),
        m_folder(plan.FolderFor(input)) {}

  std::vector<PlacedOutput>& Placed() { return m_placed; }

  // Where the output that the converter named target went.
  std::u16string PlacedPath(std::u16string_view target) const {
    const std::size_t i = Find(target);
    return i < m_placed.size() ? m_placed[i].path : InPlannedFolder(target);
  }

  // Marks the output the converter named target as not written, for a
  // file not ours at its place, and gives its path back to the plan.
  void MarkNotReplaced(std::u16string_view target) {
    const std::size_t i = Find(target);
    if (i >= m_placed.size()) return;
    m_placed[i].notReplaced = true;
    m_plan.Release(m_placed[i].path);
  }

  FileError ReadAll(std::u16string_view path, FileBytes& out) override {
    if (path == m_input) return m_fs.ReadAll(path, out);
    try {
      return m_fs.ReadAll(PlaceOf(path), out);
    } catch (const std::bad_alloc&) {
      return {FileError::Kind::kOutOfMemory, std::make_error_code(std::errc::not_enough_memory)};
    }
  }

  FileError CreateReplacing(std::u16string_view target,
                            std::unique_ptr<IOutputFile>& out) override {
    out.reset();
    try {
      const std::u16string& path = PlaceOf(target);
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
      std::u16string placedPath = InPlannedFolder(path);
      std::size_t folder = FolderLength(placedPath);
      while (folder > 0 && !m_fs.IsFolder(std::u16string_view(placedPath).substr(0, folder))) {
        folder = FolderLength(std::u16string_view(placedPath).substr(0, folder - 1));
      }
      if (folder == FolderLength(placedPath)) return m_fs.NamesIgnoreCase(placedPath);
      // A name in that folder (the working folder when none is there).
      placedPath.resize(folder);
      placedPath += u'x';
      return m_fs.NamesIgnoreCase(placedPath);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }

 private:
  // The index in m_placed of the output the converter named target, or
  // m_placed.size().
  std::size_t Find(std::u16string_view target) const {
    const auto found = m_targets.find(std::u16string(target));
    return found == m_targets.end() ? m_placed.size() : found->second;
  }

  // The path the output the converter named target goes to, claimed from
  // the plan the first time it is asked for.
  const std::u16string& PlaceOf(std::u16string_view target) {
    const std::size_t i = Find(target);
    if (i < m_placed.size()) return m_placed[i].path;
    const std::u16string wanted = InPlannedFolder(target);
    std::u16string path = m_plan.Claim(wanted, [&] { return NamesIgnoreCase(wanted); });
    m_targets.emplace(std::u16string(target), m_placed.size());
    std::u16string displaced = path == wanted ? std::u16string() : wanted;
    m_placed.push_back({std::move(path), std::move(displaced)});
    return m_placed.back().path;
  }

  // The converter's path beside the input, put in the plan's folder for
  // the row instead (before any numbering).
  std::u16string InPlannedFolder(std::u16string_view path) const {
    std::u16string placed(m_folder);
    placed += path.substr(m_inputFolder < path.size() ? m_inputFolder : path.size());
    return placed;
  }

  IFileSystem& m_fs;
  OutputPlan& m_plan;
  std::u16string m_input;
  std::size_t m_inputFolder;
  std::u16string m_folder;
  bool m_folderMade = false;
  // The converter's name of each output, and where it went.
  std::unordered_map<std::u16string, std::size_t> m_targets;
  std::vector<PlacedOutput> m_placed;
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

std::u16string OutputPlan::Claim(std::u16string_view wanted,
                                 const std::function<bool()>& ignoreCase) {
  if (!m_numberClashes) return std::u16string(wanted);
  const std::lock_guard lock(m_mutex);
  if (const auto released = m_released.find(std::u16string(wanted)); released != m_released.end()) {
    m_released.erase(released);
    return std::u16string(wanted);
  }
  return m_taken.Take(wanted, NumberPlace(wanted), ignoreCase);
}

void OutputPlan::Release(std::u16string_view path) noexcept {
  if (!m_numberClashes) return;
  try {
    const std::lock_guard lock(m_mutex);
    m_released.emplace(path);
  } catch (const std::bad_alloc&) {
  }
}

RowResult ConvertPlaced(std::u16string_view path, const InputFormat& format, IFileSystem& fs,
                        OutputPlan& plan, const OutputChoices& choices) noexcept {
  try {
    PlacedFileSystem placed(fs, plan, path);
    RowResult result{format.convert(path, placed, choices), {}};
    FileOutcome& outcome = result.outcome;
    if (!outcome.output.empty()) outcome.output = placed.PlacedPath(outcome.output);
    for (std::u16string& target : outcome.notReplaced) {
      placed.MarkNotReplaced(target);
      target = placed.PlacedPath(target);
    }
    result.placed = std::move(placed.Placed());
    return result;
  } catch (const std::bad_alloc&) {
    return {FileOutcome::OutOfMemory(format.conversion), {}};
  }
}

}  // namespace carvelin
