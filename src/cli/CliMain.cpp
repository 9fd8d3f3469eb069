#include "cli/CliMain.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/ConvertRun.h"
#include "batch/FileList.h"
#include "batch/MemoryRowStore.h"
#include "batch/OutcomeText.h"
#include "batch/RunObserver.h"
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
    "      --lang-names  name each SAMI output after the language its class\n"
    "                    declares in the file's STYLE block (lang: ko-KR gives\n"
    "                    NAME.ko.srt), as Jellyfin, Plex, Kodi, mpv and VLC\n"
    "                    expect; a class without one keeps NAME.CLASS.srt\n"
    "  -j, --jobs=N      convert up to N files at once (default: one for each\n"
    "                    processor the program may use); the outputs and the\n"
    "                    lines printed, in their order, are those of -j1\n"
    "  -h, --help        show this help and exit\n"
    "      --version     show the version and exit\n"
    "      --            take every later argument as a FILE\n"
    "\n"
    "Exit status: 0 when every listed file succeeded, 1 when any failed or an\n"
    "argument was not a subtitle file, 2 on a usage error.\n";

// Text as the bytes the terminal expects (see TextToOutputBytes).
std::string Bytes(std::u16string_view text) { return TextToOutputBytes(text); }

// Prints each row as its file is done: the status line to standard output
// and, for a failure, the reason to standard error. Standard output carries
// only status lines, so the closing message of the run is not shown.
class PrintingObserver final : public IRunObserver {
 public:
  PrintingObserver(std::ostream& out, std::ostream& err) : m_out(out), m_err(err) {}

  void OnRowDone(int, std::u16string_view path, const FileOutcome& outcome) override {
    const std::string printed = Bytes(path);
    m_out << Bytes(StatusText(outcome)) << '\t' << printed << '\n';
    m_out.flush();
    if (outcome.Succeeded()) return;
    m_anyFailed = true;
    m_err << kProgram << ": " << printed << ": " << Bytes(EnglishReason(outcome)) << '\n';
    m_err.flush();
  }
  void ShowMessage(std::u16string_view) override {}

  bool AnyFailed() const { return m_anyFailed; }

 private:
  std::ostream& m_out;
  std::ostream& m_err;
  bool m_anyFailed = false;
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

int Run(std::span<const std::u16string> args, std::ostream& out, std::ostream& err,
        IFileSystem& fs) {
  std::vector<std::u16string> files;
  ConvertOptions options;
  options.jobs = UsableProcessorCount();
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::u16string_view text = args[i];
    // A lone "-" is a FILE, as in most tools (and not a subtitle file).
    if (!optionsEnded && text.size() > 1 && text.front() == u'-') {
      // -j N, -jN, --jobs N, --jobs=N.
      std::u16string_view jobs;
      bool isJobs = true;
      if (text == u"-j" || text == u"--jobs") {
        if (i + 1 == args.size()) {
          return UsageError(err, "option '" + Bytes(text) + "' needs a number");
        }
        jobs = args[++i];
      } else if (text.starts_with(u"--jobs=")) {
        jobs = text.substr(7);
      } else if (text.starts_with(u"-j")) {
        jobs = text.substr(2);
      } else {
        isJobs = false;
      }
      if (isJobs) {
        if (!ParseJobs(jobs, options.jobs)) {
          return UsageError(err, "invalid number of jobs '" + Bytes(jobs) + "'");
        }
        continue;
      }
      if (text == u"--") {
        optionsEnded = true;
      } else if (text == u"--lang-names") {
        options.sami.languageNames = true;
      } else if (text == u"-h" || text == u"--help") {
        out << kUsage;
        return kExitSuccess;
      } else if (text == u"--version") {
        out << kProgram << ' ' << CARVELIN_VERSION << '\n';
        return kExitSuccess;
      } else {
        return UsageError(err, "unknown option '" + Bytes(text) + "'");
      }
      continue;
    }
    files.emplace_back(text);
  }
  if (files.empty()) return UsageError(err, "no FILE given");

  // Each path is brought in as a dropped file: resolved, tested, added.
  MemoryRowStore rows;
  FileList list(rows);
  bool anyRefused = false;
  for (const std::u16string& given : files) {
    const std::u16string target = ResolveShortcut(given);
    const std::u16string& path = target.empty() ? given : target;
    const int found = list.FindFile(path);
    if (found == kNotSubtitleFile) {
      err << kProgram << ": " << Bytes(path) << ": not a subtitle file (.srt or .smi)\n";
      anyRefused = true;
    } else if (found == kNotListed) {
      list.AddFile(path);
    }
  }

  // More threads than files would only wait.
  options.jobs = std::min(options.jobs, std::max(rows.RowCount(), 1));
  PrintingObserver observer(out, err);
  RunConvert(rows, observer, fs, options);

  out.flush();
  if (!out) {
    err << kProgram << ": cannot write to standard output\n";
    return kExitFailure;
  }
  return observer.AnyFailed() || anyRefused ? kExitFailure : kExitSuccess;
}

}  // namespace

int RunCli(std::span<const std::u16string> args, std::ostream& out, std::ostream& err,
           IFileSystem& fs) noexcept {
  try {
    return Run(args, out, err, fs);
  } catch (...) {
    try {
      err << kProgram << ": out of memory\n";
    } catch (...) {
    }
    return kExitFailure;
  }
}

}  // namespace carvelin
