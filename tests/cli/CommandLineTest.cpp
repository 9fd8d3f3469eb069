// carvelin-cli's arguments read into settings, the option table they come
// from, and that table shown whole in --help, the manual page and README.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "platform/PathRules.h"

namespace carvelin {
namespace {

using Action = ParsedCommandLine::Action;

// The settings in one line: what differs from the defaults, then the FILEs.
std::string Describe(const CliSettings& s) {
  // The order of these tests fixes the order of the words, so "-rn" and "-nr" give the same line
  // and an expected string must follow this order, not that of its arguments.
  std::string out;
  if (s.recursive) out += "recursive ";
  if (s.dryRun) out += "dry-run ";
  // Left out at 1, so a row that passes one job reads the same as a row that passes none.
  if (s.options.jobs != 1) out += "jobs=" + std::to_string(s.options.jobs) + " ";
  if (s.outputDir) out += "dir=" + TextToOutputBytes(*s.outputDir) + " ";
  // Three states: nothing is printed while the setting is unset, and only a set one tells
  // "progress" from "no-progress".
  if (s.progress) out += *s.progress ? "progress " : "no-progress ";
  if (s.options.choices.languageNames) out += "lang-names ";
  if (s.options.choices.replace) out += "replace ";
  out += "files=";
  for (const std::u16string& file : s.files) out += TextToOutputBytes(file) + ",";
  return out;
}

// The arguments are ASCII.
ParsedCommandLine Parse(const std::vector<std::string>& args, CliSettings& settings) {
  std::vector<std::u16string> text;
  // Each char becomes one UTF-16 unit, which is right for ASCII alone; a multi-byte UTF-8
  // character would arrive as several wrong units.
  for (const std::string& arg : args) text.emplace_back(arg.begin(), arg.end());
  return ParseCommandLine(text, settings);
}

TEST(CommandLine, ArgumentsGiveTheirSettings) {
  struct Case {
    std::vector<std::string> args;
    std::string settings;
  };
  // In a cluster the first option that takes a value takes the rest of it: "-rnoout" is -r, -n,
  // then -o with "out". With nothing left, as in "-rj", the next argument is the value.
  const Case cases[] = {
      {{"-r", "-n", "a"}, "recursive dry-run files=a,"},
      {{"-rn", "a"}, "recursive dry-run files=a,"},
      {{"-nr", "a"}, "recursive dry-run files=a,"},
      {{"-rj2", "a"}, "recursive jobs=2 files=a,"},
      {{"-nrj4", "a"}, "recursive dry-run jobs=4 files=a,"},
      {{"-rj", "3", "a"}, "recursive jobs=3 files=a,"},
      {{"-rnoout", "a"}, "recursive dry-run dir=out files=a,"},
      {{"-ro", "out", "a"}, "recursive dir=out files=a,"},
      {{"-j7", "a"}, "jobs=7 files=a,"},
      {{"-j", "8", "a"}, "jobs=8 files=a,"},
      {{"--jobs", "5", "a"}, "jobs=5 files=a,"},
      {{"--jobs=6", "a"}, "jobs=6 files=a,"},
      {{"--output-dir=o", "a"}, "dir=o files=a,"},
      {{"--output-dir", "o", "a"}, "dir=o files=a,"},
      // A value is taken whatever it looks like.
      {{"-o", "-r", "a"}, "dir=-r files=a,"},
      {{"--output-dir=a=b", "a"}, "dir=a=b files=a,"},
      {{"--recursive", "--dry-run", "a"}, "recursive dry-run files=a,"},
      {{"--progress", "a"}, "progress files=a,"},
      {{"--progress", "--no-progress", "a"}, "no-progress files=a,"},
      {{"--lang-names", "a"}, "lang-names files=a,"},
      {{"--lang-names", "--replace", "a"}, "lang-names replace files=a,"},
      // Options may follow the FILEs; after "--" everything is a FILE.
      {{"a", "-r", "b"}, "recursive files=a,b,"},
      {{"-r", "--", "-n", "--jobs=2"}, "recursive files=-n,--jobs=2,"},
      {{"-", "a"}, "files=-,a,"},
  };
  for (const Case& c : cases) {
    // Fresh for each row, so that no setting or FILE of one row shows up in the next.
    CliSettings settings;
    const ParsedCommandLine parsed = Parse(c.args, settings);
    SCOPED_TRACE(c.settings);
    EXPECT_EQ(parsed.action, Action::kRun) << parsed.problem;
    EXPECT_EQ(Describe(settings), c.settings);
  }
}

TEST(CommandLine, UsageErrorsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string problem;
  };
  // "-j2r" complains of "2r", since -r is no longer an option once -j has taken the rest. The rows
  // that miss a value put the option last, because any argument after it would be taken as that
  // value.
  const Case cases[] = {
      {{}, "no FILE given"},
      {{"-rn"}, "no FILE given"},
      {{"--bogus", "a"}, "unknown option '--bogus'"},
      {{"--rn", "a"}, "unknown option '--rn'"},
      {{"--bogus=1", "a"}, "unknown option '--bogus=1'"},
      {{"-x", "a"}, "unknown option '-x'"},
      {{"-rx", "a"}, "unknown option '-x' in '-rx'"},
      {{"-j2r", "a"}, "invalid number of jobs '2r'"},
      {{"-j0", "a"}, "invalid number of jobs '0'"},
      {{"--jobs=", "a"}, "invalid number of jobs ''"},
      {{"a", "-rj"}, "option '-j' needs a number"},
      {{"a", "--jobs"}, "option '--jobs' needs a number"},
      {{"a", "-ro"}, "option '-o' needs a folder"},
      {{"a", "--output-dir"}, "option '--output-dir' needs a folder"},
      {{"-o", "", "a"}, "the output folder must not be empty"},
      {{"--recursive=yes", "a"}, "option '--recursive' takes no value"},
      {{"--help=1", "a"}, "option '--help' takes no value"},
  };
  for (const Case& c : cases) {
    CliSettings settings;
    const ParsedCommandLine parsed = Parse(c.args, settings);
    SCOPED_TRACE(c.problem);
    EXPECT_EQ(parsed.action, Action::kUsageError);
    EXPECT_EQ(parsed.problem, c.problem);
  }
}

// Reading goes left to right and the first argument that settles the action wins: "-hx" is help
// despite the unknown x, while "--bogus" before "--help" is a usage error.
TEST(CommandLine, HelpAndVersionEndTheReadingWhereTheyStand) {
  struct Case {
    std::vector<std::string> args;
    Action action;
  };
  const Case cases[] = {
      {{"-h"}, Action::kHelp},
      {{"-rh"}, Action::kHelp},
      {{"-hx"}, Action::kHelp},
      {{"a", "--help", "--bogus"}, Action::kHelp},
      {{"--version", "-x"}, Action::kVersion},
      {{"--bogus", "--help"}, Action::kUsageError},
      {{"--", "--help"}, Action::kRun},
  };
  for (const Case& c : cases) {
    CliSettings settings;
    EXPECT_EQ(Parse(c.args, settings).action, c.action) << ::testing::PrintToString(c.args);
  }
}

std::string ReadSource(const std::string& path) {
  // CARVELIN_SOURCE_DIR must be a string literal, as it is joined to "/" at compile time.
  std::ifstream in(CARVELIN_SOURCE_DIR "/" + path, std::ios::binary);
  // Does not stop the test: a file that can't be opened is reported here and then reads as empty,
  // so the searches in it fail too.
  EXPECT_TRUE(in.good()) << path;
  return {std::istreambuf_iterator<char>(in), {}};
}

// The manual page's headings of its OPTIONS section, as man shows them:
// font changes, quotes and "\-" taken out.
std::vector<std::string> ManualOptionHeadings() {
  std::istringstream page(ReadSource("src/cli/carvelin-cli.1.in"));
  std::vector<std::string> headings;
  bool inOptions = false;
  bool headingNext = false;
  for (std::string line; std::getline(page, line);) {
    // Any other .SH line ends the section; the heading must be spelled exactly ".SH OPTIONS" to
    // open it.
    if (line.starts_with(".SH")) inOptions = line == ".SH OPTIONS";
    if (!inOptions) continue;
    if (headingNext) {
      std::string shown;
      // Starts behind the first space to drop the macro, so ".B \-r, \-\-recursive" gives "-r,
      // --recursive". Without a space, npos + 1 wraps to 0 and the whole line is read.
      for (std::size_t i = line.find(' ') + 1; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'f') {
          // With the loop's own step this passes three characters, such as "\fB"; a font name
          // longer than one letter would leave its rest in the heading.
          i += 2;
        } else if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '-') {
          shown += '-';
          ++i;
        } else if (line[i] != '"') {
          shown += line[i];
        }
      }
      headings.push_back(shown);
    }
    // Set after the heading is read, so it speaks of the next line; set earlier, ".TP" itself
    // would be taken as the heading. A ".TP" with an indent behind it does not count.
    headingNext = line == ".TP";
  }
  return headings;
}

// The option table leads: each entry is looked up in the three texts, but an option that only a
// text mentions goes unnoticed.
TEST(CommandLine, EveryOptionIsInTheHelpTheManualPageAndTheReadme) {
  const std::string help = CliHelpText();
  const std::vector<std::string> headings = ManualOptionHeadings();
  const std::string readme = ReadSource("README.md");
  for (const CliOption& option : CliOptions()) {
    const std::string longForm = "--" + std::string(option.longName);
    const std::string shortForm = option.shortName != 0 ? std::string("-") + option.shortName : "";
    SCOPED_TRACE(longForm);
    // Six spaces stand in for "  -r, ", which keeps the long names in one column.
    const std::string label = (shortForm.empty() ? "      " : "  " + shortForm + ", ") + longForm;
    // The newline ties the label to the start of a line, so a mention within a description does
    // not count.
    EXPECT_NE(help.find("\n" + label), std::string::npos);

    // The heading names the short form first, then the long one.
    std::string expected = shortForm.empty() ? longForm : shortForm;
    bool found = false;
    for (const std::string& heading : headings) {
      found =
          found || (heading.starts_with(expected) && heading.find(longForm) != std::string::npos);
    }
    EXPECT_TRUE(found) << ::testing::PrintToString(headings);

    // Only the opening backtick is asked for, so a name followed by its value inside the quotes
    // matches too.
    EXPECT_NE(readme.find("`" + longForm), std::string::npos);
    // Without a short form the search would be for a lone backtick, which proves nothing.
    if (!shortForm.empty()) {
      EXPECT_NE(readme.find("`" + shortForm), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace carvelin
