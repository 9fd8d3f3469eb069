// carvelin-cli run in-process: options, the order of the status lines, and
// what goes to which stream.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliFixtures.h"
#include "cli/CliMain.h"

namespace carvelin {
namespace {

using testing::CliResult;

CliResult RunInProcess(const std::vector<std::string>& args) {
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunCli(argv, out, err);
  return {status, out.str(), err.str()};
}

class CliTest : public testing::CliFolderTest {};

TEST_F(CliTest, UsageErrorsConvertNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string firstErrLine;
  };
  const Case cases[] = {
      {{}, "carvelin-cli: no FILE given"},
      {{"--"}, "carvelin-cli: no FILE given"},
      {{"--bogus", dir + "good.srt"}, "carvelin-cli: unknown option '--bogus'"},
      {{dir + "good.srt", "-x"}, "carvelin-cli: unknown option '-x'"},
      {{dir + "good.srt", "--help=1"}, "carvelin-cli: unknown option '--help=1'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstErrLine);
    const CliResult r = RunInProcess(c.args);
    EXPECT_EQ(r.status, kExitUsage);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.firstErrLine + "\nTry 'carvelin-cli --help' for more information.\n");
  }
  EXPECT_FALSE(folder.Read("good.UTF8.srt").has_value());
}

TEST_F(CliTest, HelpAndVersionGoToStandardOutputAndConvertNothing) {
  const CliResult help = RunInProcess({dir + "good.srt", "--help", "--bogus"});
  EXPECT_EQ(help.status, kExitSuccess);
  EXPECT_EQ(help.out.rfind("Usage: carvelin-cli [OPTIONS] FILE...\n", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(RunInProcess({"-h"}).out, help.out);

  const CliResult version = RunInProcess({"--version", dir + "good.srt"});
  EXPECT_EQ(version.status, kExitSuccess);
  EXPECT_EQ(version.out, "carvelin-cli " CARVELIN_VERSION "\n");
  EXPECT_EQ(version.err, "");
  EXPECT_FALSE(folder.Read("good.UTF8.srt").has_value());
}

TEST_F(CliTest, OneStatusLinePerListedFileInArgumentOrder) {
  const CliResult r =
      RunInProcess({dir + "good.srt", dir + "notes.txt", dir + "two.smi", dir + "good.srt",
                    dir + "nocue.srt", dir + "missing.smi", dir + "notes"});
  EXPECT_EQ(r.out, "재기록성공\t" + dir + "good.srt\n" + "변환성공\t" + dir + "two.smi\n" +
                       "재기록실패\t" + dir + "nocue.srt\n" + "변환실패\t" + dir + "missing.smi\n");
  EXPECT_EQ(r.err, "carvelin-cli: " + dir + "notes.txt: not a subtitle file (.srt or .smi)\n" +
                       "carvelin-cli: " + dir + "notes: not a subtitle file (.srt or .smi)\n");
  EXPECT_EQ(r.status, kExitFailure);
  EXPECT_TRUE(folder.Read("good.UTF8.srt").has_value());
  EXPECT_TRUE(folder.Read("two.KRCC.srt").has_value());
  EXPECT_TRUE(folder.Read("two.ENCC.srt").has_value());
  EXPECT_FALSE(folder.Read("nocue.UTF8.srt").has_value());
}

TEST_F(CliTest, RelativeNamesAndDashes) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  folder.Write("-dash.srt", testing::kSrtWithCue);
  // A bare name is listed without a folder and converted by that name;
  // after "--" a leading dash is part of a name; a lone dash is a FILE.
  const CliResult r = RunInProcess({"good.srt", "-", "--", "-dash.srt", "--version"});
  std::filesystem::current_path(before);

  EXPECT_EQ(r.out, "재기록성공\tgood.srt\n재기록성공\t-dash.srt\n");
  EXPECT_EQ(r.err,
            "carvelin-cli: -: not a subtitle file (.srt or .smi)\n"
            "carvelin-cli: --version: not a subtitle file (.srt or .smi)\n");
  EXPECT_EQ(r.status, kExitFailure);
  EXPECT_TRUE(folder.Read("-dash.UTF8.srt").has_value());
}

TEST_F(CliTest, StatusLinesThatCannotBeWrittenAreAFailure) {
  const std::string good = dir + "good.srt";
  const char* const argv[] = {good.c_str()};
  std::ostringstream out;
  std::ostringstream err;
  out.setstate(std::ios::badbit);

  EXPECT_EQ(RunCli(argv, out, err), kExitFailure);
  EXPECT_EQ(err.str(), "carvelin-cli: cannot write to standard output\n");
  EXPECT_TRUE(folder.Read("good.UTF8.srt").has_value());
}

}  // namespace
}  // namespace carvelin
