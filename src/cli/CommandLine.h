// carvelin-cli's options: one table, from which the arguments are read and
// --help is printed. An option is one row: its long name, its short letter,
// the name of its value, its help text and what it sets.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/ConvertOptions.h"

namespace carvelin {

// What the arguments ask for.
struct CliSettings {
  ConvertOptions options;
  bool recursive = false;
  bool dryRun = false;
  std::optional<bool> progress;  // as the terminal says when not given
  std::optional<std::u16string> outputDir;
  // The subtitle to sync every input to (--sync-to), read before the run.
  std::optional<std::u16string> syncTo;
  // With a film as the reference, its sound track (0 the first).
  std::optional<int> syncAudio;
  std::vector<std::u16string> files;
};

struct CliOption {
  std::string_view longName;  // without "--"; empty for "--" itself
  char shortName;             // 0 when there is none
  // The value's name in the help ("N", "DIR"), empty for an option without
  // one; and what the value must be, for the message when it is missing.
  std::string_view value;
  std::string_view valueKind;
  // The help text, its lines separated by '\n'.
  std::string_view help;
  // Sets what the option asks for in settings, given its value (empty for
  // an option without one). Returns the problem with the value, or the
  // empty text. Null for the options that convert nothing (--help,
  // --version) and for "--".
  std::string (*apply)(CliSettings& settings, std::u16string_view value);
  // The value may be left out ("--merge", "--merge=NAMES"): it is then
  // taken only after "=", never from the next argument, and apply is given
  // the empty text.
  bool valueOptional = false;
};

// Every option, in the order --help lists them.
[[nodiscard]] std::span<const CliOption> CliOptions() noexcept;

// What reading the arguments came to.
struct ParsedCommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  // For a usage error: what is wrong, one line in English.
  std::string problem;
};

// Reads args (the arguments after the program's name, as path text) into
// settings, whose defaults the caller has set. Long options stand alone,
// their value after "=" or as the next argument. Short options may be
// bundled as getopt bundles them: "-rn" is "-r -n"; one that takes a value
// takes the rest of its argument ("-rj2", "-oDIR") or else the next
// argument. "--" makes every later argument a FILE, and so is a lone "-".
// The first --help or --version ends the reading. A usage error comes with
// its problem; no FILE at all is one too. May throw std::bad_alloc.
[[nodiscard]] ParsedCommandLine ParseCommandLine(std::span<const std::u16string> args,
                                                 CliSettings& settings);

// The text of --help: what the program does, each option of CliOptions()
// with its help, examples and the exit statuses.
[[nodiscard]] std::string CliHelpText();

}  // namespace carvelin
