#include "cli/CliMain.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <vector>

#include "batch/CanonicalFolders.h"
#include "batch/ConvertRun.h"
#include "batch/FileList.h"
#include "batch/FolderWalk.h"
#include "batch/Formats.h"
#include "batch/MemoryRowStore.h"
#include "batch/OutcomeText.h"
#include "batch/OutputPlan.h"
#include "batch/RunObserver.h"
#include "batch/SyncReference.h"
#include "cli/CommandLine.h"
#include "cli/FilmReference.h"
#include "cli/ProgressLine.h"
#include "platform/PathRules.h"
#include "platform/Processors.h"
#include "platform/ShortcutResolver.h"

namespace carvelin {

namespace {

constexpr std::string_view kProgram = "carvelin-cli";

// Text as the bytes the terminal expects (see TextToOutputBytes).
std::string OutputBytes(std::u16string_view text) { return TextToOutputBytes(text); }

// Prints each row as its file is done: the status line to standard output
// (in a dry run, a line per output instead) and, for a failure, the reason
// to standard error, with the progress line taken away meanwhile and shown
// again for the next row. Standard output carries only these lines, so the
// closing message of the run is not shown.
class PrintingObserver final : public IRunObserver {
 public:
  PrintingObserver(std::ostream& out, std::ostream& err, const IRowStore& rows, bool dryRun,
                   ProgressLine* progress, const std::atomic<bool>* stop,
                   std::u16string_view reference)
      : m_out(out),
        m_err(err),
        m_rows(rows),
        m_dryRun(dryRun),
        m_progress(progress),
        m_stop(stop),
        m_reference(reference) {
    ShowProgress();
  }

  void OnRowDone(int, std::u16string_view path, const RowResult& result) override {
    const FileOutcome& outcome = result.outcome;
    if (m_progress != nullptr) m_progress->Clear();
    const std::string printed = OutputBytes(path);
    if (!m_dryRun) {
      m_out << OutputBytes(StatusText(outcome)) << '\t' << printed << '\n';
    } else if (result.placed.empty()) {
      m_out << printed << '\n';
    } else {
      for (const PlacedOutput& placed : result.placed) {
        m_out << printed << '\t' << OutputBytes(placed.path)
              << (placed.notReplaced ? "\twould not replace\n" : "\n");
      }
    }
    m_out.flush();
    for (const PlacedOutput& placed : result.placed) {
      if (placed.displaced.empty()) continue;
      m_err << kProgram << ": " << printed << ": " << OutputBytes(placed.displaced)
            << " is an output of an earlier file of this run; written as "
            << OutputBytes(placed.path) << '\n';
    }
    ++m_done;
    if (const std::u16string synced = EnglishSyncReport(outcome, m_reference); !synced.empty()) {
      m_err << kProgram << ": " << printed << ": " << OutputBytes(synced) << '\n';
    }
    if (!outcome.Succeeded()) {
      ++m_failed;
      m_err << kProgram << ": " << printed << ": " << OutputBytes(EnglishReason(outcome)) << '\n';
    }
    m_err.flush();
    ShowProgress();
  }
  void ShowMessage(std::u16string_view) override {
    if (m_progress != nullptr) m_progress->Clear();
  }
  bool StopRequested() override { return m_stop != nullptr && m_stop->load(); }

  bool AnyFailed() const { return m_failed > 0; }

 private:
  void ShowProgress() {
    const int listed = m_rows.RowCount();
    // Once the last row is done, m_done equals the row count and no cell may be read at that
    // index. An empty list ends here too, from the constructor.
    if (m_progress == nullptr || m_done >= listed) return;
    m_progress->Show(m_done, listed, m_failed,
                     m_rows.CellText(m_done, kColumnFolder) + m_rows.CellText(m_done, kColumnName));
  }

  std::ostream& m_out;
  std::ostream& m_err;
  const IRowStore& m_rows;
  bool m_dryRun;
  ProgressLine* m_progress;
  const std::atomic<bool>* m_stop;
  // The name of the subtitle the files are synced to, for its report.
  std::u16string_view m_reference;
  // Rows reported so far. Rows are reported in order from 0, so this is also the index of the
  // first row without an outcome.
  int m_done = 0;
  int m_failed = 0;
};

// Reads the options and FILEs into settings. Returns the status to exit
// with when the reading ends the program (help and version are printed
// here), or nothing when the run goes on.
std::optional<int> ReadArguments(std::span<const std::u16string> args, std::ostream& out,
                                 std::ostream& err, CliSettings& settings) {
  const ParsedCommandLine parsed = ParseCommandLine(args, settings);
  switch (parsed.action) {
    case ParsedCommandLine::Action::kRun:
      return std::nullopt;
    case ParsedCommandLine::Action::kHelp:
      out << CliHelpText();
      return kExitSuccess;
    case ParsedCommandLine::Action::kVersion:
      out << kProgram << ' ' << CARVELIN_VERSION << '\n';
      return kExitSuccess;
    case ParsedCommandLine::Action::kUsageError:
      break;
  }
  err << kProgram << ": " << parsed.problem << "\nTry '" << kProgram
      << " --help' for more information.\n";
  return kExitUsage;
}

// True when outer, an output folder, is folder itself or a folder above
// it, however either is spelt. A folder not made yet holds nothing.
bool HoldsFolder(IFileSystem& fs, std::u16string_view outer, std::u16string_view folder) {
  if (!fs.IsFolder(outer)) return false;
  std::u16string inner(folder);
  if (!IsPathSeparator(inner.back())) inner += kPathSeparator;
  return fs.CanonicalFolder(inner).starts_with(fs.CanonicalFolder(outer));
}

// A dry run's check of what the real run does first: the output folder is
// a folder, or can be made where the nearest path above it that exists is
// a folder. No error when it can be.
FileError CheckOutputFolder(IFileSystem& fs, std::u16string_view folder) {
  std::u16string path(folder);
  for (;;) {
    while (path.size() > 1 && IsPathSeparator(path.back())) path.pop_back();
    if (path.empty() || fs.IsFolder(path)) return {};
    std::vector<FolderEntry> entries;
    const FileError error = fs.ListFolder(path, entries);
    if (error.kind == FileError::Kind::kNotRegularFile) {
      return {FileError::Kind::kCannotWrite, std::make_error_code(std::errc::not_a_directory)};
    }
    if (error.kind != FileError::Kind::kMissing)
      return {FileError::Kind::kCannotWrite, error.system};
    const std::size_t slash = LastPathSeparator(path);
    if (slash == std::u16string::npos) return {};
    path.resize(slash + 1);
    if (path.size() == 1) return {};
  }
}

// Brings each FILE in as a dropped file (resolved, tested, added) or, with
// -r, a folder as the files under it; with an output folder, each listed
// file's outputs are placed below it. Returns false when an argument was
// refused or a folder could not be read.
bool BuildList(const CliSettings& settings, IFileSystem& fs, FileList& list, OutputPlan& plan,
               std::ostream& err) {
  bool allTaken = true;
  const std::u16string noFolder;
  const std::u16string& outputDir = settings.outputDir ? *settings.outputDir : noFolder;
  // Each listed file as the file system resolves it, so that a file met
  // twice in a walk (as itself and as a link's target, "Shows/a.srt" and
  // "/media/Shows/a.srt") is converted once. Files named directly keep the
  // list's own duplicate test.
  CanonicalFolders folders(fs);
  std::unordered_set<std::u16string> listed;
  const auto outOfMemory = [&](std::u16string_view path) {
    err << kProgram << ": " << OutputBytes(path) << ": out of memory\n";
    allTaken = false;
  };
  const auto add = [&](const std::u16string& path, std::u16string_view relativeFolder,
                       bool walked) {
    const int found = list.FindFile(path);
    if (found == kFindOutOfMemory) outOfMemory(path);
    if (found != kNotListed) return;
    if (!listed.insert(folders.PathOf(path)).second && walked) return;
    if (!list.AddFile(path)) return outOfMemory(path);
    if (settings.outputDir) plan.Place(path, outputDir + std::u16string(relativeFolder));
  };
  for (const std::u16string& given : settings.files) {
    const ShortcutTarget target = ResolveShortcut(given);
    if (target.outOfMemory) {
      outOfMemory(given);
      continue;
    }
    const std::u16string& path = target.path.empty() ? given : target.path;
    if (settings.recursive && fs.IsFolder(path)) {
      std::vector<FoundFile> found;
      if (settings.outputDir && HoldsFolder(fs, outputDir, path)) {
        err << kProgram << ": " << OutputBytes(path) << ": the output folder "
            << OutputBytes(outputDir)
            << " is this folder or holds it; its outputs would be written among the files "
               "walked\n";
        allTaken = false;
        continue;
      }
      WalkFolder(fs, path, outputDir, settings.options.choices, found,
                 [&](std::u16string_view entry, const FileError& error) {
                   if (error.kind == FileError::Kind::kNotRegularFile) {
                     // A pipe or a dangling link is no file of the run, and no failure.
                     err << kProgram << ": " << OutputBytes(entry)
                         << ": not a file (a pipe, a device or a dangling link); passed over\n";
                     return;
                   }
                   err << kProgram << ": " << OutputBytes(entry)
                       << ": cannot list the folder: " << error.system.message() << '\n';
                   allTaken = false;
                 });
      for (const FoundFile& file : found) add(file.path, file.relativeFolder, true);
      continue;
    }
    const int found = list.FindFile(path);
    if (found == kNotSubtitleFile) {
      err << kProgram << ": " << OutputBytes(path) << ": not a subtitle file (.srt or .smi)\n";
      allTaken = false;
    } else if (found == kFindOutOfMemory) {
      outOfMemory(path);
    } else if (found == kNotListed) {
      add(path, u"", false);
    }
  }
  return allTaken;
}

int Run(std::span<const std::u16string> args, std::ostream& out, std::ostream& err, IFileSystem& fs,
        const TerminalInfo& terminal, const std::atomic<bool>* stop) {
  CliSettings settings;
  settings.options.jobs = UsableProcessorCount();
  if (const std::optional<int> status = ReadArguments(args, out, err, settings)) return *status;
  TimingChoices& timing = settings.options.choices.timing;
  if (settings.syncTo) {
    // Read once, before any file is listed, and shared by every job.
    // A film by its content, whatever its name; anything else a subtitle.
    FilmRead film = ReadFilmReference(*settings.syncTo, settings.syncAudio);
    ReadReference read = film.kind == FilmRead::Kind::kFilm
                             ? std::move(film.read)
                             : ReadSyncReference(*settings.syncTo, fs, timing.syncClass);
    if (!read.reference && film.kind == FilmRead::Kind::kSilent &&
        FormatOfFile(*settings.syncTo) == nullptr) {
      read.problem = std::move(film.read.problem);
    } else if (!read.reference && film.kind == FilmRead::Kind::kNotMedia &&
               !FilmReferencesBuilt() && FormatOfFile(*settings.syncTo) == nullptr) {
      read.problem += u" (syncing to a video is not available in this build)";
    }
    if (!read.reference) {
      err << kProgram << ": --sync-to: " << OutputBytes(*settings.syncTo) << ": "
          << OutputBytes(read.problem) << '\n';
      return kExitUsage;
    }
    timing.syncTo = std::move(read.reference);
  }
  if (settings.outputDir && !IsPathSeparator(settings.outputDir->back())) {
    const std::size_t given = LastPathSeparator(*settings.outputDir);
    *settings.outputDir +=
        given == std::u16string::npos ? kPathSeparator : (*settings.outputDir)[given];
  }

  MemoryRowStore rows;
  FileList list(rows);
  OutputPlan plan(settings.dryRun, settings.outputDir.has_value());
  if (settings.outputDir) plan.SetRoot(*settings.outputDir);
  const bool allTaken = BuildList(settings, fs, list, plan, err);
  if (settings.outputDir || settings.dryRun) settings.options.outputs = &plan;

  if (settings.outputDir) {
    if (const FileError error = settings.dryRun ? CheckOutputFolder(fs, *settings.outputDir)
                                                : fs.CreateFolders(*settings.outputDir)) {
      err << kProgram << ": " << OutputBytes(*settings.outputDir)
          << ": cannot make the output folder: " << error.system.message() << '\n';
      return kExitFailure;
    }
  }

  // More threads than files would only wait.
  settings.options.jobs = std::min(settings.options.jobs, std::max(rows.RowCount(), 1));
  const bool showProgress = settings.progress.value_or(terminal.isTerminal) && rows.RowCount() > 1;
  std::optional<ProgressLine> progress;
  if (showProgress) progress.emplace(err, terminal.columns);
  PrintingObserver observer(out, err, rows, settings.dryRun, progress ? &*progress : nullptr, stop,
                            timing.syncTo ? std::u16string_view(timing.syncTo->name) : u"");
  RunConvert(rows, observer, fs, settings.options);
  // A stopped run ends without the closing message that takes the line away.
  if (progress) progress->Clear();

  out.flush();
  // A run stopped because standard output's reader went away ends by that.
  const bool stopped = stop != nullptr && stop->load();
  if (!out && !stopped) {
    err << kProgram << ": cannot write to standard output\n";
    return kExitFailure;
  }
  if (settings.dryRun) return kExitSuccess;
  return observer.AnyFailed() || !allTaken ? kExitFailure : kExitSuccess;
}

}  // namespace

int RunCli(std::span<const std::u16string> args, std::ostream& out, std::ostream& err,
           IFileSystem& fs, const TerminalInfo& terminal, const std::atomic<bool>* stop) noexcept {
  // What ended the run, said once; a stream that fails meanwhile says no more.
  const auto report = [&err](const char* what) noexcept {
    try {
      err << kProgram << ": " << what << '\n';
    } catch (...) {
    }
    return kExitFailure;
  };
  try {
    return Run(args, out, err, fs, terminal, stop);
  } catch (const std::bad_alloc&) {
    return report("out of memory");
  } catch (const std::exception& error) {
    return report(error.what());
  } catch (...) {
    return report("stopped by an unknown error");
  }
}

}  // namespace carvelin
