#include "cli/CliMain.h"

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

int Run(std::span<const std::u16string> args, std::ostream& out, std::ostream& err,
        IFileSystem& fs) {
  std::vector<std::u16string> files;
  ConvertOptions options;
  bool optionsEnded = false;
  for (const std::u16string& text : args) {
    // A lone "-" is a FILE, as in most tools (and not a subtitle file).
    if (!optionsEnded && text.size() > 1 && text.front() == u'-') {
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
    files.push_back(text);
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
