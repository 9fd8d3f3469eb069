#include "cli/CliMain.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "batch/ConvertRun.h"
#include "batch/FileList.h"
#include "batch/FolderWalk.h"
#include "batch/MemoryRowStore.h"
#include "batch/OutcomeText.h"
#include "batch/OutputPlan.h"
#include "batch/RunObserver.h"
#include "cli/ProgressLine.h"
#include "platform/PathRules.h"
#include "platform/Processors.h"
#include "platform/ShortcutResolver.h"

namespace carvelin {

namespace {

constexpr std::string_view kProgram = "carvelin-cli";

constexpr std::string_view kUsage =
    "Usage: carvelin-cli [OPTIONS] FILE...\n"
    "Converts subtitle files into UTF-8 SubRip files written beside them: each\n"
    "SAMI file (NAME.smi) gives one NAME.CLASS.srt per language class, each SubRip\n"
    "file (NAME.srt) a clean, renumbered copy NAME.UTF8.srt.\n"
    "\n"
    "A symbolic link or shortcut is listed as its target. A path that is not a .srt or .smi\n"
    "file is reported and skipped; a FILE given again is skipped. As each listed\n"
    "file finishes, one line is printed: its status, a TAB and its path; for a\n"
    "file that failed, a line on standard error says why.\n"
    "\n"
    "Options:\n"
    "  -r, --recursive   a FILE that is a folder stands for the .srt and .smi\n"
    "                    files under it, at any depth, each folder's files in\n"
    "                    name order before its subfolders; links to folders\n"
    "                    are not followed, and the outputs of an earlier run\n"
    "                    (NAME.UTF8.srt beside NAME.srt, beside NAME.smi the\n"
    "                    NAME.*.srt its classes write) are left out, so a\n"
    "                    second run converts the same files again and nothing\n"
    "                    more\n"
    "  -o, --output-dir=DIR\n"
    "                    write the outputs under DIR (made if missing) instead\n"
    "                    of beside their inputs: a file found under a folder\n"
    "                    keeps its path below that folder, a file named\n"
    "                    directly goes into DIR itself; an output that an\n"
    "                    earlier file of the run wrote is not replaced, the\n"
    "                    later one is numbered (NAME.UTF8.2.srt) and a line on\n"
    "                    standard error says so; DIR is never searched\n"
    "  -n, --dry-run     write nothing and make no folder: print each listed\n"
    "                    file's path, a TAB and an output it would write, one\n"
    "                    line per output (the files are read to name them)\n"
    "      --progress    show the progress line even when standard error is\n"
    "                    not a terminal\n"
    "      --no-progress never show it (by default it is shown when standard\n"
    "                    error is a terminal and more than one file is listed)\n"
    "      --lang-names  name each SAMI output after the language its class\n"
    "                    declares in the file's STYLE block (lang: ko-KR gives\n"
    "                    NAME.ko.srt), as Jellyfin, Plex, Kodi, mpv and VLC\n"
    "                    expect; a class without one keeps NAME.CLASS.srt;\n"
    "                    a file of such a name that is not this conversion's\n"
    "                    output is not replaced (a dry run marks it 'would\n"
    "                    not replace')\n"
    "      --replace     replace it all the same\n"
    "  -j, --jobs=N      convert up to N files at once (default: one for each\n"
    "                    processor the program may use); the outputs and the\n"
    "                    lines printed, in their order, are those of -j1\n"
    "  -h, --help        show this help and exit\n"
    "      --version     show the version and exit\n"
    "      --            take every later argument as a FILE\n"
    "\n"
    "Examples:\n"
#if defined(_WIN32)
    "  carvelin-cli -r Shows\\          convert every subtitle file under Shows;\n"
    "                                  run it again when new files arrive\n"
    "  carvelin-cli -r -o \"%USERPROFILE%\\subs\" D:\\Shows\n"
    "                                  read from a disc, write under subs\n"
    "  carvelin-cli -r -n Shows\\       list what a run would write\n"
    "  carvelin-cli -r Shows\\ > log.txt\n"
    "                                  the lines in a file, as UTF-8: after\n"
    "                                  chcp 65001, type log.txt shows them whole\n"
    "\n"
    "Exit status: 0 when every listed file succeeded (always after a dry run),\n"
    "1 when any failed, an argument was not a subtitle file or a folder could\n"
    "not be read, 2 on a usage error, 130 when Ctrl+C, Ctrl+Break or a closed\n"
    "console stopped the run (the files in progress are finished first).\n";
#else
    "  carvelin-cli -r Shows/          convert every subtitle file under Shows;\n"
    "                                  run it again when new files arrive\n"
    "  carvelin-cli -r -o ~/subs /media/disc/Shows\n"
    "                                  read from a disc, write under ~/subs\n"
    "  carvelin-cli -r -n Shows/       list what a run would write\n"
    "\n"
    "Exit status: 0 when every listed file succeeded (always after a dry run),\n"
    "1 when any failed, an argument was not a subtitle file or a folder could\n"
    "not be read, 2 on a usage error.\n";
#endif

// Text as the bytes the terminal expects (see TextToOutputBytes).
std::string Bytes(std::u16string_view text) { return TextToOutputBytes(text); }

struct Settings {
  ConvertOptions options;
  bool recursive = false;
  bool dryRun = false;
  std::optional<bool> progress;  // as the terminal says when not given
  std::optional<std::u16string> outputDir;
  std::vector<std::u16string> files;
};

// Prints each row as its file is done: the status line to standard output
// (in a dry run, a line per output instead) and, for a failure, the reason
// to standard error, with the progress line taken away meanwhile and shown
// again for the next row. Standard output carries only these lines, so the
// closing message of the run is not shown.
class PrintingObserver final : public IRunObserver {
 public:
  PrintingObserver(std::ostream& out, std::ostream& err, const IRowStore& rows, bool dryRun,
                   ProgressLine* progress, const std::atomic<bool>* stop)
      : m_out(out), m_err(err), m_rows(rows), m_dryRun(dryRun), m_progress(progress), m_stop(stop) {
    ShowProgress();
  }

  void OnRowDone(int, std::u16string_view path, const RowResult& result) override {
    const FileOutcome& outcome = result.outcome;
    if (m_progress != nullptr) m_progress->Clear();
    const std::string printed = Bytes(path);
    if (!m_dryRun) {
      m_out << Bytes(StatusText(outcome)) << '\t' << printed << '\n';
    } else if (result.placed.empty()) {
      m_out << printed << '\n';
    } else {
      for (const PlacedOutput& placed : result.placed) {
        m_out << printed << '\t' << Bytes(placed.path)
              << (placed.notReplaced ? "\twould not replace\n" : "\n");
      }
    }
    m_out.flush();
    for (const PlacedOutput& placed : result.placed) {
      if (placed.displaced.empty()) continue;
      m_err << kProgram << ": " << printed << ": " << Bytes(placed.displaced)
            << " is an output of an earlier file of this run; written as " << Bytes(placed.path)
            << '\n';
    }
    ++m_done;
    if (!outcome.Succeeded()) {
      ++m_failed;
      m_err << kProgram << ": " << printed << ": " << Bytes(EnglishReason(outcome)) << '\n';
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
  int m_done = 0;
  int m_failed = 0;
};

int UsageError(std::ostream& err, std::string_view problem) {
  err << kProgram << ": " << problem << "\nTry '" << kProgram << " --help' for more information.\n";
  return kExitUsage;
}

// The N of -j N: a whole number from 1 on, in decimal digits only.
bool ParseJobs(std::u16string_view text, int& jobs) {
  if (text.empty() || text.front() == u'0') return false;
  int value = 0;
  for (const char16_t unit : text) {
    if (unit < u'0' || unit > u'9') return false;
    const int digit = unit - u'0';
    if (value > (std::numeric_limits<int>::max() - digit) / 10) return false;
    value = value * 10 + digit;
  }
  jobs = value;
  return true;
}

// ParseArguments' result when the run goes on.
constexpr int kGoOn = -1;

// Reads the options and FILEs into settings. Returns kGoOn, or the status
// to exit with (help and version are printed here).
int ParseArguments(std::span<const std::u16string> args, std::ostream& out, std::ostream& err,
                   Settings& settings) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::u16string_view text = args[i];
    // A lone "-" is a FILE, as in most tools (and not a subtitle file).
    if (optionsEnded || text.size() < 2 || text.front() != u'-') {
      settings.files.emplace_back(text);
      continue;
    }
    // Options with a value: -j N, -jN, --jobs N, --jobs=N; -o DIR, -oDIR,
    // --output-dir DIR, --output-dir=DIR.
    std::optional<std::u16string_view> jobs;
    std::optional<std::u16string_view> outputDir;
    const auto valueOf = [&](std::u16string_view shortName, std::u16string_view longName,
                             std::optional<std::u16string_view>& value) {
      if (text == shortName || text == longName) {
        if (i + 1 < args.size()) value = args[++i];
        return true;
      }
      const std::u16string withEquals = std::u16string(longName) + u"=";
      if (text.starts_with(withEquals)) {
        value = text.substr(withEquals.size());
      } else if (text.starts_with(shortName)) {
        value = text.substr(shortName.size());
      } else {
        return false;
      }
      return true;
    };
    if (valueOf(u"-j", u"--jobs", jobs)) {
      if (!jobs) return UsageError(err, "option '" + Bytes(text) + "' needs a number");
      if (!ParseJobs(*jobs, settings.options.jobs)) {
        return UsageError(err, "invalid number of jobs '" + Bytes(*jobs) + "'");
      }
      continue;
    }
    if (valueOf(u"-o", u"--output-dir", outputDir)) {
      if (!outputDir) return UsageError(err, "option '" + Bytes(text) + "' needs a folder");
      if (outputDir->empty()) return UsageError(err, "the output folder must not be empty");
      settings.outputDir = std::u16string(*outputDir);
      continue;
    }
    if (text == u"--") {
      optionsEnded = true;
    } else if (text == u"--lang-names") {
      settings.options.choices.languageNames = true;
    } else if (text == u"--replace") {
      settings.options.choices.replace = true;
    } else if (text == u"-r" || text == u"--recursive") {
      settings.recursive = true;
    } else if (text == u"-n" || text == u"--dry-run") {
      settings.dryRun = true;
    } else if (text == u"-rn" || text == u"-nr") {
      settings.recursive = true;
      settings.dryRun = true;
    } else if (text == u"--progress") {
      settings.progress = true;
    } else if (text == u"--no-progress") {
      settings.progress = false;
    } else if (text == u"-h" || text == u"--help") {
      out << kUsage;
      return kExitSuccess;
    } else if (text == u"--version") {
      out << kProgram << ' ' << CARVELIN_VERSION << '\n';
      return kExitSuccess;
    } else {
      return UsageError(err, "unknown option '" + Bytes(text) + "'");
    }
  }
  if (settings.files.empty()) return UsageError(err, "no FILE given");
  return kGoOn;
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
bool BuildList(const Settings& settings, IFileSystem& fs, FileList& list, OutputPlan& plan,
               std::ostream& err) {
  bool allTaken = true;
  const std::u16string noFolder;
  const std::u16string& outputDir = settings.outputDir ? *settings.outputDir : noFolder;
  // Each listed file as the file system resolves it, so that a file met
  // twice in a walk (as itself and as a link's target, "Shows/a.srt" and
  // "/media/Shows/a.srt") is converted once. Files named directly keep the
  // list's own duplicate test.
  std::unordered_map<std::u16string, std::u16string> resolvedFolders;
  std::unordered_set<std::u16string> listed;
  const auto identity = [&](std::u16string_view path) {
    const std::size_t slash = LastPathSeparator(path);
    const std::size_t nameAt = slash == std::u16string_view::npos ? 0 : slash + 1;
    const std::u16string folder(path.substr(0, nameAt));
    auto known = resolvedFolders.find(folder);
    if (known == resolvedFolders.end()) {
      known = resolvedFolders.emplace(folder, fs.CanonicalFolder(folder)).first;
    }
    return known->second + std::u16string(path.substr(nameAt));
  };
  const auto outOfMemory = [&](std::u16string_view path) {
    err << kProgram << ": " << Bytes(path) << ": out of memory\n";
    allTaken = false;
  };
  const auto add = [&](const std::u16string& path, std::u16string_view relativeFolder,
                       bool walked) {
    const int found = list.FindFile(path);
    if (found == kFindOutOfMemory) outOfMemory(path);
    if (found != kNotListed) return;
    if (!listed.insert(identity(path)).second && walked) return;
    list.AddFile(path);
    if (settings.outputDir) plan.Place(path, outputDir + std::u16string(relativeFolder));
  };
  for (const std::u16string& given : settings.files) {
    const std::u16string target = ResolveShortcut(given).path;
    const std::u16string& path = target.empty() ? given : target;
    if (settings.recursive && fs.IsFolder(path)) {
      std::vector<FoundFile> found;
      if (settings.outputDir && HoldsFolder(fs, outputDir, path)) {
        err << kProgram << ": " << Bytes(path) << ": the output folder " << Bytes(outputDir)
            << " is this folder or holds it; its outputs would be written among the files "
               "walked\n";
        allTaken = false;
        continue;
      }
      WalkFolder(fs, path, outputDir, settings.options.choices, found,
                 [&](std::u16string_view entry, const FileError& error) {
                   if (error.kind == FileError::Kind::kNotRegularFile) {
                     // A pipe or a dangling link is no file of the run, and no failure.
                     err << kProgram << ": " << Bytes(entry)
                         << ": not a file (a pipe, a device or a dangling link); passed over\n";
                     return;
                   }
                   err << kProgram << ": " << Bytes(entry)
                       << ": cannot list the folder: " << error.system.message() << '\n';
                   allTaken = false;
                 });
      for (const FoundFile& file : found) add(file.path, file.relativeFolder, true);
      continue;
    }
    const int found = list.FindFile(path);
    if (found == kNotSubtitleFile) {
      err << kProgram << ": " << Bytes(path) << ": not a subtitle file (.srt or .smi)\n";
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
  Settings settings;
  settings.options.jobs = UsableProcessorCount();
  if (const int status = ParseArguments(args, out, err, settings); status != kGoOn) {
    return status;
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
      err << kProgram << ": " << Bytes(*settings.outputDir)
          << ": cannot make the output folder: " << error.system.message() << '\n';
      return kExitFailure;
    }
  }

  // More threads than files would only wait.
  settings.options.jobs = std::min(settings.options.jobs, std::max(rows.RowCount(), 1));
  const bool showProgress = settings.progress.value_or(terminal.isTerminal) && rows.RowCount() > 1;
  std::optional<ProgressLine> progress;
  if (showProgress) progress.emplace(err, terminal.columns);
  PrintingObserver observer(out, err, rows, settings.dryRun, progress ? &*progress : nullptr, stop);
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
  try {
    return Run(args, out, err, fs, terminal, stop);
  } catch (...) {
    try {
      err << kProgram << ": out of memory\n";
    } catch (...) {
    }
    return kExitFailure;
  }
}

}  // namespace carvelin
