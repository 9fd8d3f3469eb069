/*
 * Turns the arguments of carvelin-cli into settings, and builds the help text, both from one table
 * of options, so a row added there is parsed and documented at once. ParseCommandLine walks the
 * arguments once from left to right: it looks each option up in the table, works out its value,
 * and hands that value to the row's apply function, which checks it and stores it in the caller's
 * CliSettings. The first problem, or a request for help or the version, ends the reading there,
 * with whatever was stored before it left in place. Rules that join two options are checked after
 * the walk, so the order in which options are given does not matter to them.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "batch/TimingOptions.h"
#include "platform/PathRules.h"

namespace carvelin {

namespace {

// Text as the bytes the terminal expects (see TextToOutputBytes).
std::string OutputBytes(std::u16string_view text) { return TextToOutputBytes(text); }

// The N of -j N: a whole number from 1 on, in decimal digits only.
bool ParseJobs(std::u16string_view text, int& jobs) {
  // Refusing a leading zero rules out 0 itself as well as spellings such as "08"; --sync-audio,
  // where 0 is valid, tests for it before calling this.
  if (text.empty() || text.front() == u'0') return false;
  int value = 0;
  for (const char16_t unit : text) {
    if (unit < u'0' || unit > u'9') return false;
    const int digit = unit - u'0';
    // Tests for overflow before it can happen. With a 32-bit int, 214748364 followed by 7 passes,
    // as (2147483647 - 7) / 10 is 214748364; followed by 8 the limit drops to 214748363 and the
    // number is refused.
    if (value > (std::numeric_limits<int>::max() - digit) / 10) return false;
    value = value * 10 + digit;
  }
  // Written only once the whole text has passed, so a refused number leaves the caller's value as
  // it was.
  jobs = value;
  return true;
}

// The NAMES of --merge: names separated by commas, none of them empty.
std::string ParseMergeNames(std::u16string_view names, OutputChoices& choices) {
  choices.merge = true;
  // A second --merge replaces the names of the first instead of adding to them.
  choices.mergeNames.clear();
  // No names means every class. Only a bare --merge gets here with empty text, because
  // ParseCommandLine refuses "--merge=" itself.
  if (names.empty()) return {};
  for (std::size_t from = 0;;) {
    const std::size_t comma = names.find(u',', from);
    // When no comma is left, comma is npos and the huge count is cut to the end of the text.
    // "ko,en" gives "ko" from 0 to 2, then "en" from 3 on.
    const std::u16string_view name = names.substr(from, comma - from);
    // Catches a comma at the start, at the end or doubled. For "ko," the second turn begins at 3,
    // the text's length, where substr still gives an empty view instead of throwing.
    if (name.empty()) return "empty class name in --merge='" + OutputBytes(names) + "'";
    choices.mergeNames.emplace_back(name);
    if (comma == names.npos) return {};
    from = comma + 1;
  }
}

// Each row holds the long name, the short letter (0 for none), the value's name in the help (empty
// when the option takes none), the words that complete "needs ..." in an error, the help text and
// the apply function; a last true makes the value optional. An apply function returns the empty
// text on success, or the problem to report. A null one marks a row that stores nothing. The order
// of the rows is their order in the help.
constexpr CliOption kOptions[] = {
    {"recursive", 'r', "", "",
     "a FILE that is a folder stands for the .srt and .smi\n"
     "files under it, at any depth, each folder's files in\n"
     "name order before its subfolders; links to folders\n"
     "are not followed, and the outputs of an earlier run\n"
     "(NAME.UTF8.srt beside NAME.srt, beside NAME.smi the\n"
     "NAME.*.srt its classes write) are left out, so a\n"
     "second run converts the same files again and nothing\n"
     "more",
     [](CliSettings& settings, std::u16string_view) {
       settings.recursive = true;
       return std::string();
     }},
    {"output-dir", 'o', "DIR", "a folder",
     "write the outputs under DIR (made if missing) instead\n"
     "of beside their inputs: a file found under a folder\n"
     "keeps its path below that folder, a file named\n"
     "directly goes into DIR itself; an output that an\n"
     "earlier file of the run wrote is not replaced, the\n"
     "later one is numbered (NAME.UTF8.2.srt) and a line on\n"
     "standard error says so; DIR is never searched",
     [](CliSettings& settings, std::u16string_view folder) {
       // Run looks at the last character of this folder to see whether a separator must be added,
       // so an empty name must not get past here.
       if (folder.empty()) return std::string("the output folder must not be empty");
       settings.outputDir = std::u16string(folder);
       return std::string();
     }},
    {"dry-run", 'n', "", "",
     "write nothing and make no folder: print each listed\n"
     "file's path, a TAB and an output it would write, one\n"
     "line per output (the files are read to name them)",
     [](CliSettings& settings, std::u16string_view) {
       settings.dryRun = true;
       return std::string();
     }},
    {"progress", 0, "", "",
     "show the progress line even when standard error is\n"
     "not a terminal",
     [](CliSettings& settings, std::u16string_view) {
       // Three states are kept: true, false, and unset, which leaves the choice to whether
       // standard error is a terminal. Of --progress and --no-progress, the later one given wins.
       // Even true shows no line for a run of a single file.
       settings.progress = true;
       return std::string();
     }},
    {"no-progress", 0, "", "",
     "never show it (by default it is shown when standard\n"
     "error is a terminal and more than one file is listed)",
     [](CliSettings& settings, std::u16string_view) {
       settings.progress = false;
       return std::string();
     }},
    {"lang-names", 0, "", "",
     "name each SAMI output after the language its class\n"
     "declares in the file's STYLE block (lang: ko-KR gives\n"
     "NAME.ko.srt), as Jellyfin, Plex, Kodi, mpv and VLC\n"
     "expect; a class without one keeps NAME.CLASS.srt;\n"
     "a file of such a name that is not this conversion's\n"
     "output is not replaced (a dry run marks it 'would\n"
     "not replace')",
     [](CliSettings& settings, std::u16string_view) {
       settings.options.choices.languageNames = true;
       return std::string();
     }},
    {"replace", 0, "", "", "replace it all the same",
     [](CliSettings& settings, std::u16string_view) {
       settings.options.choices.replace = true;
       return std::string();
     }},
    {"merge", 0, "NAMES", "class names",
     "write one SubRip file per SAMI file holding the\n"
     "classes NAMES (class names or languages, separated\n"
     "by commas: --merge=ko,en), or every class, one above\n"
     "the other: NAME.KRCC+ENCC.srt; TVs and Infuse show\n"
     "only one of two tracks' cues at the same time, so a\n"
     "bilingual viewer wants one track",
     [](CliSettings& settings, std::u16string_view names) {
       return ParseMergeNames(names, settings.options.choices);
     },
     true},
    {"plain", 0, "", "",
     "remove the style tags (<b>, <i>, <u>, <font ...>) and\n"
     "{\\...} blocks from the captions, for YouTube, which\n"
     "takes plain text only, and TVs and Android players\n"
     "that show the tags as text",
     [](CliSettings& settings, std::u16string_view) {
       settings.options.choices.plain = true;
       return std::string();
     }},
    {"encoding", 0, "ENC", "utf8-bom, utf8 or cp949",
     "write utf8-bom (the default), utf8 (no byte-order\n"
     "mark: pysrt, webvtt-py and other parsers lose the\n"
     "first cue behind one) or cp949 (for Korean players\n"
     "and older TVs that read no UTF-8); a character CP949\n"
     "cannot hold fails that output",
     [](CliSettings& settings, std::u16string_view name) {
       // The name must match exactly, in lower case. The setting is assigned only in a branch that
       // knows the name, so an invalid one changes nothing. Whether the encoding suits the output
       // format is checked after all arguments are read.
       OutputEncoding& encoding = settings.options.choices.encoding;
       if (name == u"utf8-bom") {
         encoding = OutputEncoding::kUtf8Bom;
       } else if (name == u"utf8") {
         encoding = OutputEncoding::kUtf8;
       } else if (name == u"cp949") {
         encoding = OutputEncoding::kCp949;
       } else {
         return "invalid encoding '" + OutputBytes(name) + "' (utf8-bom, utf8 or cp949)";
       }
       return std::string();
     }},
    {"format", 0, "FMT", "srt or vtt",
     "write srt (SubRip, the default) or vtt (WebVTT, the\n"
     "only format HTML5 <track> takes, and one some TVs\n"
     "show where SubRip fails): NAME.CLASS.vtt, NAME.vtt",
     [](CliSettings& settings, std::u16string_view name) {
       OutputFormat& format = settings.options.choices.format;
       if (name == u"srt") {
         format = OutputFormat::kSubRip;
       } else if (name == u"vtt") {
         format = OutputFormat::kWebVtt;
       } else {
         return "invalid format '" + OutputBytes(name) + "' (srt or vtt)";
       }
       return std::string();
     }},
    {"jobs", 'j', "N", "a number",
     "convert up to N files at once (default: one for each\n"
     "processor the program may use); the outputs and the\n"
     "lines printed, in their order, are those of -j1",
     [](CliSettings& settings, std::u16string_view number) {
       // Overwrites the processor count that Run stores before parsing. Run later lowers the
       // number to that of the listed files, so a large N is no error.
       if (ParseJobs(number, settings.options.jobs)) return std::string();
       return "invalid number of jobs '" + OutputBytes(number) + "'";
     }},
    {"shift", 0, "TIME", "a time",
     "move every caption by TIME, later or (with -) earlier:\n"
     "seconds (1.5, -2.25), milliseconds (1500ms) or a clock\n"
     "(+00:00:01,500, -1:02.5); a caption then ending at or\n"
     "before 0 is left out, one starting before 0 starts at\n"
     "0; every timing line is written anew",
     [](CliSettings& settings, std::u16string_view value) {
       std::string problem = ApplyShift(settings.options.choices.timing, value);
       // ApplyShift quotes the bad value but does not know which option it came from, so the name
       // is put in front here. An empty problem must stay empty, since any text at all counts as a
       // failure.
       return problem.empty() ? problem : "--shift: " + problem;
     }},
    {"fps", 0, "FROM:TO", "two frame rates",
     "change the frame rate the captions are timed to: each\n"
     "time t becomes t x FROM / TO (25:23.976 for captions\n"
     "timed to a PAL release played with a 23.976 fps film;\n"
     "23.976, 29.97, 47.952, 59.94, 119.88 are the exact\n"
     "NTSC rates 24000/1001 and so on); before --shift",
     [](CliSettings& settings, std::u16string_view value) {
       // Sets the ratio and leaves the shift alone, so --fps and --shift can be given in either
       // order; a repeated --fps replaces the earlier ratio instead of multiplying with it.
       std::string problem = ApplyFrameRate(settings.options.choices.timing, value);
       return problem.empty() ? problem : "--fps: " + problem;
     }},
    {"sync-to", 0, "REF", "a subtitle file or a video",
     "lay each file's captions over REF, a SubRip or SAMI\n"
     "file timed to your video (one that came with the\n"
     "release, say Movie.en.srt)"
#if CARVELIN_WITH_MEDIA
     ", or the video itself\n"
     "(any file with a sound track, told by its content:\n"
     "the captions are laid over the speech found in it)"
#endif
     ":\n"
     "a frame-rate change among 25, 24 and 23.976 (30 and\n"
     "29.97), an offset of up to 20 minutes, and a few\n"
     "splits where the releases were cut differently; then\n"
     "--fps and --shift; a line on standard error says what\n"
     "was found; a file whose captions lie too little over\n"
     "REF even then (an unrelated film, a fragment of fewer\n"
     "than 50 captions) fails and writes nothing"
#if CARVELIN_WITH_MEDIA
     ";\n"
     "against a video, the timing found must fit its speech\n"
     "clearly better than the same timing moved by more\n"
     "than 2 s, and the captions must cover at least a\n"
     "quarter of its speech (forced captions alone do not)"
#else
     "\n"
     "(syncing to a video is not available in this build)"
#endif
     ,
     [](CliSettings& settings, std::u16string_view value) {
       if (value.empty()) return std::string("the reference must not be empty");
       // Only the path is kept. Run opens the reference after parsing, so a missing or unfit file
       // is reported there, though with the same usage status.
       settings.syncTo = std::u16string(value);
       return std::string();
     }},
    {"sync-audio", 0, "N", "a number",
     "with a video as REF, take its sound track N, counted\n"
     "from 0 as ffmpeg counts them (default: 0, the first)",
     [](CliSettings& settings, std::u16string_view number) {
       int track = 0;
       // Tracks count from 0 while ParseJobs accepts numbers from 1 on, so "0" is let through
       // first and track keeps its initial 0. "00" is refused, as is a negative number.
       if (number != u"0" && !ParseJobs(number, track)) {
         return "--sync-audio: invalid sound track '" + OutputBytes(number) + "'";
       }
       settings.syncAudio = track;
       return std::string();
     }},
    {"sync-class", 0, "NAME", "a class name",
     "the SAMI class to sync on: REF's class NAME, and of\n"
     "each SAMI file its class NAME (its first class when\n"
     "it has none of that name); without it, the first",
     [](CliSettings& settings, std::u16string_view value) {
       // An empty class name is how ReadSyncReference is told to take the first class, so
       // accepting one here would quietly act as if the option had not been given.
       if (value.empty()) return std::string("the class name must not be empty");
       settings.options.choices.timing.syncClass = std::u16string(value);
       return std::string();
     }},
    {"help", 'h', "", "", "show this help and exit", nullptr},
    {"version", 0, "", "", "show the version and exit", nullptr},
    {"", 0, "", "", "take every later argument as a FILE", nullptr},
};

// Printed as it stands, without the indentation that CliHelpText gives the option texts, so the
// line breaks here are final. It ends with the heading that the table's rows follow.
constexpr std::string_view kAbout =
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
    "Options:\n";

// Also printed unchanged, after the last option. The examples differ by platform in their path
// separators and shell syntax, so a change to one branch usually needs its twin in the other. The
// statuses described must agree with the kExit constants in cli/CliMain.h.
constexpr std::string_view kExamplesAndStatus =
    "\n"
    "Short options may be given together: -rn is -r -n, -rj2 is -r -j 2.\n"
    "\n"
    "Examples:\n"
#if defined(_WIN32)
    "  carvelin-cli -r Shows\\          convert every subtitle file under Shows;\n"
    "                                  run it again when new files arrive\n"
    "  carvelin-cli -r -o \"%USERPROFILE%\\subs\" D:\\Shows\n"
    "                                  read from a disc, write under subs\n"
    "  carvelin-cli -r -n Shows\\       list what a run would write\n"
    "  carvelin-cli --fps=25:23.976 Movie.smi\n"
    "                                  captions of a PAL release on a film\n"
    "  carvelin-cli --sync-to=Movie.en.srt Movie.smi\n"
    "                                  timed as the subtitle of the release\n"
    "  carvelin-cli -r Shows\\ > log.txt\n"
    "                                  the lines in a file, as UTF-8: after\n"
    "                                  chcp 65001, type log.txt shows them whole\n"
    "\n"
    "Exit status: 0 when every listed file succeeded (always after a dry run),\n"
    "1 when any failed, an argument was not a subtitle file or a folder could\n"
    "not be read, 2 on a usage error (a --sync-to reference that cannot serve\n"
    "included), 130 when Ctrl+C, Ctrl+Break or a closed\n"
    "console stopped the run (the files in progress are finished first).\n";
#else
    "  carvelin-cli -r Shows/          convert every subtitle file under Shows;\n"
    "                                  run it again when new files arrive\n"
    "  carvelin-cli -r -o ~/subs /media/disc/Shows\n"
    "                                  read from a disc, write under ~/subs\n"
    "  carvelin-cli -r -n Shows/       list what a run would write\n"
    "  carvelin-cli --fps=25:23.976 Movie.smi\n"
    "                                  captions of a PAL release on a film\n"
    "  carvelin-cli --sync-to=Movie.en.srt Movie.smi\n"
    "                                  timed as the subtitle of the release\n"
    "\n"
    "Exit status: 0 when every listed file succeeded (always after a dry run),\n"
    "1 when any failed, an argument was not a subtitle file or a folder could\n"
    "not be read, 2 on a usage error (a --sync-to reference that cannot serve\n"
    "included).\n";
#endif

// The column where the help texts begin.
constexpr std::size_t kHelpColumn = 20;

// Compares UTF-16 text with an ASCII name unit by unit. Both ranges are given with their ends, so
// differing lengths never match: "recur" does not stand for "recursive", and case counts.
bool NameIs(std::u16string_view text, std::string_view name) {
  return std::equal(
      text.begin(), text.end(), name.begin(), name.end(),
      [](char16_t unit, char letter) { return unit == static_cast<char16_t>(letter); });
}

// Finds the row for a name given without its dashes and without "=value", or null. The row with
// the empty name exists for the help alone and is skipped, so an argument such as "--=x" is an
// unknown option. The pointer refers to the static table and stays valid.
const CliOption* FindLong(std::u16string_view name) {
  for (const CliOption& option : kOptions) {
    if (!option.longName.empty() && NameIs(name, option.longName)) return &option;
  }
  return nullptr;
}

const CliOption* FindShort(char16_t letter) {
  for (const CliOption& option : kOptions) {
    // 0 means that a row has no letter. Without the first test, a zero unit in an argument would
    // match the first row that has only a long name.
    if (option.shortName != 0 && letter == static_cast<char16_t>(option.shortName)) {
      return &option;
    }
  }
  return nullptr;
}

ParsedCommandLine UsageError(std::string problem) {
  return {ParsedCommandLine::Action::kUsageError, std::move(problem)};
}

// Does what option asks, given value. Returns the result of the whole
// reading when it ends here.
std::optional<ParsedCommandLine> Apply(const CliOption& option, std::u16string_view value,
                                       CliSettings& settings) {
  // Help and version have no apply function and end the reading at once: arguments after them are
  // not looked at, and no FILE is required. An error in an earlier argument still comes first. The
  // third row with a null function, the one for "--", cannot be reached, as neither lookup returns
  // it; any further null row would be taken for --version.
  if (option.apply == nullptr) {
    return ParsedCommandLine{option.longName == "help" ? ParsedCommandLine::Action::kHelp
                                                       : ParsedCommandLine::Action::kVersion,
                             {}};
  }
  std::string problem = option.apply(settings, value);
  if (!problem.empty()) return UsageError(std::move(problem));
  return std::nullopt;
}

}  // namespace

// A view of the static table, valid for as long as the program runs.
std::span<const CliOption> CliOptions() noexcept { return kOptions; }

// Changes settings as it goes, so defaults must be stored before the call, and after a usage error
// the settings may be half filled. Values are handed on as views into args, so an apply function
// has to copy what it keeps.
ParsedCommandLine ParseCommandLine(std::span<const std::u16string> args, CliSettings& settings) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::u16string_view text = args[i];
    // A lone "-" is a FILE, as in most tools (and not a subtitle file).
    if (optionsEnded || text.size() < 2 || text.front() != u'-') {
      // An empty argument lands here too, because the length is tested before the first character
      // is looked at.
      settings.files.emplace_back(text);
      continue;
    }
    // Only the first "--" is swallowed. After it the test above catches everything, so a second
    // "--" or a name such as "-a.srt" is a FILE.
    if (text == u"--") {
      optionsEnded = true;
      continue;
    }
    if (text[1] == u'-') {
      const std::size_t equals = text.find(u'=');
      // For "--fps=25:23.976" the sign is at 5 and the name is the 3 units from 2 on. The
      // subtraction cannot wrap, since the first two units are dashes and the sign is at 2 or
      // later.
      const std::u16string_view name = text.substr(2, equals == text.npos ? text.npos : equals - 2);
      const CliOption* option = FindLong(name);
      if (option == nullptr) return UsageError("unknown option '" + OutputBytes(text) + "'");
      std::u16string_view value;
      // Refused so that an empty value has one meaning for an optional option: no value was given.
      // For --merge that selects every class, which a user who typed "--merge=" may not have
      // meant.
      if (option->valueOptional && equals != text.npos && equals + 1 == text.size()) {
        return UsageError("option '--" + std::string(option->longName) + "=' needs " +
                          std::string(option->valueKind));
      }
      // An optional value is taken only after "=", never from the next argument: in "--merge
      // Movie.smi" the second word is a FILE.
      if (option->valueOptional) {
        if (equals != text.npos) value = text.substr(equals + 1);
      } else if (option->value.empty()) {
        if (equals != text.npos) {
          return UsageError("option '--" + std::string(option->longName) + "' takes no value");
        }
      } else if (equals != text.npos) {
        // May be empty, as in "--output-dir="; it is left to the option's own apply function to
        // refuse that.
        value = text.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        // The next argument is taken whatever it looks like, so "--shift -2.25" works although the
        // value begins with a dash. Moving i on keeps the loop from reading it again as an option.
        value = args[++i];
      } else {
        return UsageError("option '" + OutputBytes(text) + "' needs " +
                          std::string(option->valueKind));
      }
      if (auto end = Apply(*option, value, settings)) return *end;
      continue;
    }
    // Short options, one or more in one argument.
    for (std::size_t at = 1; at < text.size(); ++at) {
      const CliOption* option = FindShort(text[at]);
      const std::string letter = "-" + OutputBytes(text.substr(at, 1));
      if (option == nullptr) {
        // Quotes the whole argument only when it holds several letters: "-x" is reported alone,
        // "-rx" as '-x' in '-rx'.
        const std::string within = text.size() > 2 ? " in '" + OutputBytes(text) + "'" : "";
        return UsageError("unknown option '" + letter + "'" + within);
      }
      if (option->value.empty()) {
        if (auto end = Apply(*option, {}, settings)) return *end;
        continue;
      }
      // The rest of the argument is the value as it stands, an equals sign included, so "-j=2"
      // hands over "=2" and is refused as a number. With nothing left, the next argument is used,
      // as in "-j 2".
      std::u16string_view value = text.substr(at + 1);
      if (value.empty()) {
        if (i + 1 == args.size()) {
          return UsageError("option '" + letter + "' needs " + std::string(option->valueKind));
        }
        value = args[++i];
      }
      if (auto end = Apply(*option, value, settings)) return *end;
      // What follows the letter has been used up as its value and must not be read as more
      // options.
      break;
    }
  }
  const OutputChoices& choices = settings.options.choices;
  // Checked once all options are in, since either of the two may come first and a later one may
  // have replaced an earlier choice.
  if (choices.format == OutputFormat::kWebVtt && choices.encoding == OutputEncoding::kCp949) {
    return UsageError("--format=vtt cannot be written in cp949: WebVTT is UTF-8");
  }
  if (settings.files.empty()) return UsageError("no FILE given");
  return {};
}

// Lays out each row as a label and its help text, which begins at kHelpColumn; later lines of the
// text are indented to the same column.
std::string CliHelpText() {
  std::string text(kAbout);
  for (const CliOption& option : kOptions) {
    std::string label = option.shortName != 0 ? std::string("  -") + option.shortName + ", "
                                              : std::string("      ");
    label += "--";
    label += option.longName;
    if (!option.value.empty()) {
      label += option.valueOptional ? "[=" : "=";
      label += option.value;
      if (option.valueOptional) label += ']';
    }
    // "  -r, --recursive" is 17 wide and gets 3 spaces. A label of 20 or more, such as "
    // --sync-audio=N" at exactly 20, puts its help on the next line, so at least one space or a
    // line break parts the two.
    label += label.size() < kHelpColumn ? std::string(kHelpColumn - label.size(), ' ')
                                        : '\n' + std::string(kHelpColumn, ' ');
    text += label;
    for (const char c : option.help) {
      text += c;
      // Indents what follows each line break, so the table's texts carry no indentation of their
      // own and should not end in a line break: the closing one is added after this loop.
      if (c == '\n') text.append(kHelpColumn, ' ');
    }
    text += '\n';
  }
  text += kExamplesAndStatus;
  return text;
}

}  // namespace carvelin
