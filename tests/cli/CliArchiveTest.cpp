// carvelin-cli over archives, in-process: whole folders, an output folder,
// a dry run and the progress line.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliFixtures.h"
#include "cli/CliMain.h"
#include "support/HeldFileSystem.h"
#include "support/MemoryFileSystem.h"

namespace carvelin {
namespace {

namespace fs = std::filesystem;
using testing::CliResult;
using testing::kSamiTwoClasses;
using testing::kSrtWithCue;
using testing::TempFolder;

// A path in this file's spelling ('/' between folders) as the program
// spells it: with the system's separator, which it puts between the
// folders it walks.
std::string P(std::string path) {
#if defined(_WIN32)
  std::replace(path.begin(), path.end(), '/', '\\');
#endif
  return path;
}

CliResult RunCliOn(const std::vector<std::string>& args, IFileSystem& files = SystemFileSystem(),
                   const TerminalInfo& terminal = {}) {
  std::vector<std::u16string> argv;
  for (const std::string& arg : args) argv.emplace_back(arg.begin(), arg.end());
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunCli(argv, out, err, files, terminal);
  return {status, out.str(), err.str()};
}

// Every file under root, relative to it, in a stable order.
std::vector<std::string> Tree(const fs::path& root) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    names.push_back(fs::relative(entry.path(), root).generic_string() +
                    (entry.is_directory() ? "/" : ""));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// An archive in a temporary folder, entered as the working folder so that
// paths print as given: Shows/ with files at three depths, a file that is
// no subtitle, and extra/ with files named directly.
class CliArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_before = fs::current_path();
    fs::current_path(folder.Path());
    for (const char* name : {"Shows/S01", "Shows/S02/deep", "extra/a", "extra/b"}) {
      fs::create_directories(name);
    }
    folder.Write("Shows/a.srt", kSrtWithCue);
    folder.Write("Shows/notes.txt", "not subtitles");
    folder.Write("Shows/S01/e01.smi", kSamiTwoClasses);
    folder.Write("Shows/S01/e02.srt", kSrtWithCue);
    folder.Write("Shows/S02/deep/x.srt", kSrtWithCue);
    folder.Write("extra/a/x.srt", kSrtWithCue);
    folder.Write("extra/b/x.srt", kSrtWithCue);
  }
  void TearDown() override { fs::current_path(m_before); }

  TempFolder folder;

 private:
  fs::path m_before;
};

constexpr char kShowsConverted[] =
    "재기록성공\tShows/a.srt\n"
    "변환성공\tShows/S01/e01.smi\n"
    "재기록성공\tShows/S01/e02.srt\n"
    "재기록성공\tShows/S02/deep/x.srt\n";

TEST_F(CliArchiveTest, ASecondRunOverAFolderConvertsTheSameFilesAndNothingMore) {
  const CliResult first = RunCliOn({"-r", "Shows/"});
  EXPECT_EQ(first.out, kShowsConverted);
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(first.status, kExitSuccess);
  EXPECT_TRUE(folder.Read("Shows/S01/e01.KRCC.srt").has_value());

  const std::vector<std::string> converted = Tree("Shows");
  // Given without a separator, the folder's paths take the system's own.
  const CliResult second = RunCliOn({"--recursive", "Shows"});
  EXPECT_EQ(second.out, P(kShowsConverted));
  EXPECT_EQ(Tree("Shows"), converted);

  // An output named on the command line is taken, as ever, and a folder
  // without -r is refused as before.
  const CliResult named = RunCliOn({"-r", "Shows/S01", "Shows/S01/e02.UTF8.srt", "extra/"});
  EXPECT_EQ(named.out,
            "변환성공\tShows/S01/e01.smi\n재기록성공\tShows/S01/e02.srt\n"
            "재기록성공\tShows/S01/e02.UTF8.srt\n"
            "재기록성공\textra/a/x.srt\n재기록성공\textra/b/x.srt\n");
  EXPECT_TRUE(folder.Read("Shows/S01/e02.UTF8.UTF8.srt").has_value());
  const CliResult refused = RunCliOn({"Shows", "Shows/a.srt"});
  EXPECT_EQ(refused.out, "재기록성공\tShows/a.srt\n");
  EXPECT_EQ(refused.err, "carvelin-cli: Shows: not a subtitle file (.srt or .smi)\n");
  EXPECT_EQ(refused.status, kExitFailure);
}

TEST_F(CliArchiveTest, AnOutputFolderKeepsThePathsBelowEachFolderArgument) {
  const std::vector<std::string> inputs = Tree(".");
  const CliResult r = RunCliOn({"-r", "-o", "out/", "Shows/", "extra/a/x.srt"});
  EXPECT_EQ(r.out, std::string(kShowsConverted) + "재기록성공\textra/a/x.srt\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, kExitSuccess);
  EXPECT_EQ(Tree("out"),
            (std::vector<std::string>{"S01/", "S01/e01.ENCC.srt", "S01/e01.KRCC.srt",
                                      "S01/e02.UTF8.srt", "S02/", "S02/deep/",
                                      "S02/deep/x.UTF8.srt", "a.UTF8.srt", "x.UTF8.srt"}));
  EXPECT_EQ(folder.Read("out/S01/e02.UTF8.srt"), folder.Read("out/x.UTF8.srt"));
  // Nothing beside the inputs.
  std::vector<std::string> now = Tree(".");
  std::erase_if(now, [](const std::string& name) { return name.starts_with("out/"); });
  EXPECT_EQ(now, inputs);

  // An output folder inside the walked folder is never searched, so a
  // second run over it lists the same files.
  for (int run = 0; run < 2; ++run) {
    const CliResult inside = RunCliOn({"-r", "--output-dir=Shows/converted", "Shows/"});
    EXPECT_EQ(inside.out, kShowsConverted);
    EXPECT_EQ(inside.err, "");
  }
  EXPECT_TRUE(folder.Read("Shows/converted/S02/deep/x.UTF8.srt").has_value());
}

TEST_F(CliArchiveTest, TwoFilesOfOneNameNeverWriteOneOutput) {
  const CliResult r = RunCliOn({"-o", "out", "extra/a/x.srt", "extra/b/x.srt", "-oout2/"});
  EXPECT_EQ(r.out, "재기록성공\textra/a/x.srt\n재기록성공\textra/b/x.srt\n");
  EXPECT_EQ(r.err,
            "carvelin-cli: extra/b/x.srt: out2/x.UTF8.srt is an output of an earlier file of "
            "this run; written as out2/x.UTF8.2.srt\n");
  EXPECT_EQ(r.status, kExitSuccess);
  EXPECT_EQ(Tree("out2"), (std::vector<std::string>{"x.UTF8.2.srt", "x.UTF8.srt"}));
  EXPECT_FALSE(fs::exists("out"));
  // A later run starts afresh: the same names again.
  EXPECT_EQ(RunCliOn({"-o", "out2/", "extra/a/x.srt", "extra/b/x.srt"}).err, r.err);
  EXPECT_EQ(Tree("out2").size(), 2u);
}

TEST_F(CliArchiveTest, ADryRunTellsTheOutputsAndWritesNothing) {
  folder.Write("Shows/S02/nocue.srt", "no timing line\r\n");
  const std::vector<std::string> before = Tree(".");
  const CliResult r =
      RunCliOn({"-n", "-r", "-o", "new/out", "Shows/", "extra/a/x.srt", "extra/b/x.srt"});
  EXPECT_EQ(r.out,
            "Shows/a.srt\tnew/out/a.UTF8.srt\n"
            "Shows/S01/e01.smi\tnew/out/S01/e01.KRCC.srt\n"
            "Shows/S01/e01.smi\tnew/out/S01/e01.ENCC.srt\n"
            "Shows/S01/e02.srt\tnew/out/S01/e02.UTF8.srt\n"
            "Shows/S02/nocue.srt\n"
            "Shows/S02/deep/x.srt\tnew/out/S02/deep/x.UTF8.srt\n"
            "extra/a/x.srt\tnew/out/x.UTF8.srt\n"
            "extra/b/x.srt\tnew/out/x.UTF8.2.srt\n");
  EXPECT_EQ(r.err,
            "carvelin-cli: Shows/S02/nocue.srt: no cue found (no timing line such as "
            "00:00:01,000 --> 00:00:02,000 with caption text after it)\n"
            "carvelin-cli: extra/b/x.srt: new/out/x.UTF8.srt is an output of an earlier file of "
            "this run; written as new/out/x.UTF8.2.srt\n");
  EXPECT_EQ(r.status, kExitSuccess);
  EXPECT_EQ(Tree("."), before);

  // Beside the inputs, with class names or languages.
  const CliResult beside =
      RunCliOn({"--dry-run", "Shows/S01/e01.smi", "--lang-names", "Shows/a.srt"});
  EXPECT_EQ(beside.out,
            "Shows/S01/e01.smi\tShows/S01/e01.KRCC.srt\n"
            "Shows/S01/e01.smi\tShows/S01/e01.ENCC.srt\n"
            "Shows/a.srt\tShows/a.UTF8.srt\n");
  EXPECT_EQ(Tree("."), before);
}

#if !defined(_WIN32)
// A pipe, a device or a dangling link under a subtitle's name is met by a
// walk: one line each on standard error, and no failure of the run (named
// directly, such a path fails as it always has).
TEST_F(CliArchiveTest, WhatIsNoFileUnderASubtitleNameIsToldAndPassedOver) {
  ASSERT_EQ(::mkfifo("Shows/S01/pipe.srt", 0600), 0);
  fs::create_symlink("nowhere.smi", "Shows/S02/dangling.smi");
  fs::create_symlink("S02", "Shows/folder-link.srt");
  const CliResult r = RunCliOn({"-r", "Shows/"});
  EXPECT_EQ(r.out, kShowsConverted);
  EXPECT_EQ(r.err,
            "carvelin-cli: Shows/folder-link.srt: not a file (a pipe, a device or a dangling "
            "link); passed over\n"
            "carvelin-cli: Shows/S01/pipe.srt: not a file (a pipe, a device or a dangling link); "
            "passed over\n"
            "carvelin-cli: Shows/S02/dangling.smi: not a file (a pipe, a device or a dangling "
            "link); passed over\n");
  EXPECT_EQ(r.status, kExitSuccess);
}

// A link to a file of the walked folder lists that file once: a second row
// would write its outputs again, or under a number with an output folder.
TEST_F(CliArchiveTest, AFileMetAlsoThroughALinkIsConvertedOnce) {
  fs::create_symlink("../a.srt", "Shows/S02/again.srt");
  fs::create_symlink(fs::absolute("extra/a/x.srt"), "Shows/S02/outside.srt");
  const CliResult r = RunCliOn({"-r", "-o", "out/", "Shows/"});
  // S02's files, the link's target among them, come before its subfolder.
  EXPECT_EQ(r.out,
            "재기록성공\tShows/a.srt\n변환성공\tShows/S01/e01.smi\n"
            "재기록성공\tShows/S01/e02.srt\n재기록성공\t" +
                fs::canonical("extra/a/x.srt").string() + "\n재기록성공\tShows/S02/deep/x.srt\n");
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(fs::exists("out/S02/x.UTF8.srt"));
  EXPECT_FALSE(fs::exists("out/a.UTF8.2.srt"));
}
#endif

// Several jobs over folders into an output folder: the first file is held
// back until a later one has been written, and still the lines, the
// numbered output and every file are those of one job.
TEST_F(CliArchiveTest, JobsWithFoldersAndAnOutputFolderGiveWhatOneJobGives) {
  const std::vector<std::string> args{"-r",           "-o", "out/", "Shows/", "extra/a/x.srt",
                                      "extra/b/x.srt"};
  std::vector<std::string> oneJob = args;
  oneJob.insert(oneJob.begin(), "-j1");
  const CliResult expected = RunCliOn(oneJob);
  const std::vector<std::string> expectedTree = Tree("out");
  EXPECT_EQ(expected.out, std::string(kShowsConverted) +
                              "재기록성공\textra/a/x.srt\n재기록성공\textra/b/x.srt\n");
  EXPECT_EQ(expected.err,
            "carvelin-cli: extra/b/x.srt: out/x.UTF8.srt is an output of an earlier file of "
            "this run; written as out/x.UTF8.2.srt\n");
  fs::remove_all("out");

  testing::HeldFileSystem held(SystemFileSystem());
  held.Hold("Shows/a.srt", "out/x.UTF8.srt");
  std::vector<std::string> fourJobs = args;
  fourJobs.insert(fourJobs.begin(), "--jobs=4");
  const CliResult r = RunCliOn(fourJobs, held);
  EXPECT_EQ(r.out, expected.out);
  EXPECT_EQ(r.err, expected.err);
  EXPECT_EQ(r.status, kExitSuccess);
  EXPECT_EQ(Tree("out"), expectedTree);
  EXPECT_FALSE(held.TimedOut());
  const std::vector<std::string> committed = held.Committed();
  EXPECT_LT(std::find(committed.begin(), committed.end(), "out/x.UTF8.srt"),
            std::find(committed.begin(), committed.end(), "out/a.UTF8.srt"));
}

// A disc or share mounted read-only: tests run as root, whom permissions do
// not stop, so the source is a file system held in memory that refuses
// every write under disc/ with EROFS.
TEST(CliReadOnlySource, OutputsGoUnderTheOutputFolder) {
  testing::MemoryFileSystem files;
  files.Put("disc/Shows/a.srt", kSrtWithCue);
  files.Put("disc/Shows/S01/e01.smi", kSamiTwoClasses);
  files.readOnly = "disc/";

  const CliResult beside = RunCliOn({"-r", "disc/Shows"}, files);
  EXPECT_EQ(beside.out, "재기록실패\tdisc/Shows/a.srt\n변환실패\tdisc/Shows/S01/e01.smi\n");
  EXPECT_EQ(beside.err,
            "carvelin-cli: disc/Shows/a.srt: cannot write disc/Shows/a.UTF8.srt: Read-only file "
            "system\n"
            "carvelin-cli: disc/Shows/S01/e01.smi: cannot write disc/Shows/S01/e01.KRCC.srt: "
            "Read-only file system\n");
  EXPECT_EQ(beside.status, kExitFailure);

  const CliResult placed = RunCliOn({"-r", "-o", "home/subs", "disc/Shows"}, files);
  EXPECT_EQ(placed.out, "재기록성공\tdisc/Shows/a.srt\n변환성공\tdisc/Shows/S01/e01.smi\n");
  EXPECT_EQ(placed.err, "");
  EXPECT_EQ(placed.status, kExitSuccess);
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files.Files()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "disc/Shows/S01/e01.smi", "disc/Shows/a.srt", "home/subs/S01/e01.ENCC.srt",
                       "home/subs/S01/e01.KRCC.srt", "home/subs/a.UTF8.srt"}));

  // An output folder that cannot be made stops the run before any file.
  const CliResult onDisc = RunCliOn({"-r", "-o", "disc/out", "disc/Shows"}, files);
  EXPECT_EQ(onDisc.out, "");
  EXPECT_EQ(onDisc.err,
            "carvelin-cli: disc/out/: cannot make the output folder: Read-only file system\n");
  EXPECT_EQ(onDisc.status, kExitFailure);
}

TEST(CliReadOnlySource, AFolderThatCannotBeListedIsReportedAndTheOthersConverted) {
  testing::MemoryFileSystem files;
  files.Put("disc/a.srt", kSrtWithCue);
  files.Put("disc/locked/b.srt", kSrtWithCue);
  files.Put("disc/open/c.srt", kSrtWithCue);
  files.unlistable = "disc/locked";
  const CliResult r = RunCliOn({"-r", "disc/"}, files);
  EXPECT_EQ(r.out, "재기록성공\tdisc/a.srt\n재기록성공\tdisc/open/c.srt\n");
  EXPECT_EQ(r.err, "carvelin-cli: disc/locked/: cannot list the folder: Permission denied\n");
  EXPECT_EQ(r.status, kExitFailure);
}

// An output folder that is the walked folder, or holds it, would put the
// outputs among the files walked (and the walk leaves the output folder
// out, so nothing would be converted, silently): such a folder argument is
// refused, the others go on (a dry run still exits 0, as it does for any
// argument it refuses). One below the walked folder is fine: it is not
// walked.
TEST_F(CliArchiveTest, AnOutputFolderThatHoldsTheWalkedFolderIsRefused) {
  const std::vector<std::string> before = Tree(".");
  struct Case {
    std::vector<std::string> args;
    std::string refused;  // the folder argument, as printed
    std::string outputDir;
  };
  const Case cases[] = {
      {{"-r", "-o", "Shows", "Shows"}, "Shows", "Shows/"},
      {{"-r", "-o", ".", "."}, ".", "./"},
      {{"-r", "-o", "Shows", "Shows/S01"}, "Shows/S01", "Shows/"},
      {{"-r", "-n", "-o", "Shows", "Shows/S02/"}, "Shows/S02/", "Shows/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[3]);
    const CliResult r = RunCliOn(c.args);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "carvelin-cli: " + c.refused + ": the output folder " + P(c.outputDir) +
                         " is this folder or holds it; its outputs would be written among the "
                         "files walked\n");
    EXPECT_EQ(r.status, c.args[1] == "-n" ? kExitSuccess : kExitFailure);
    EXPECT_EQ(Tree("."), before);
  }
  const CliResult others = RunCliOn({"-r", "-o", "Shows", "Shows/S01", "extra/a"});
  EXPECT_EQ(others.out, "재기록성공\textra/a/x.srt\n");
  EXPECT_EQ(others.status, kExitFailure);
  const CliResult below = RunCliOn({"-r", "-o", "Shows/out", "Shows/S02"});
  EXPECT_EQ(below.out, "재기록성공\tShows/S02/deep/x.srt\n");
  EXPECT_EQ(below.status, kExitSuccess);
}

// The dry run checks the output folder as the run would make it: a file on
// its way is refused as the run refuses it; a folder that can be made is
// not made.
TEST_F(CliArchiveTest, ADryRunRefusesAnOutputFolderThatCannotBeMade) {
  folder.Write("afile", "a file");
  const std::vector<std::string> before = Tree(".");
  for (const std::string dir : {"afile", "afile/below", "Shows/a.srt/x"}) {
    SCOPED_TRACE(dir);
    const CliResult dry = RunCliOn({"-n", "-o", dir, "extra/a/x.srt"});
    const CliResult real = RunCliOn({"-o", dir, "extra/a/x.srt"});
    // The folder ends in the separator it was given with, the system's own
    // when it has none; the reason is the system's own words.
    const std::string shown = dir + (dir.find('/') == std::string::npos ? P("/") : "/");
    const std::string refused = "carvelin-cli: " + shown + ": cannot make the output folder: ";
    EXPECT_EQ(dry.out, "");
    EXPECT_TRUE(dry.err.starts_with(refused)) << dry.err;
    EXPECT_TRUE(real.err.starts_with(refused)) << real.err;
    EXPECT_EQ(dry.status, kExitFailure);
    EXPECT_EQ(real.status, kExitFailure);
  }
  EXPECT_EQ(RunCliOn({"-n", "-o", "new/deeper", "extra/a/x.srt"}).status, kExitSuccess);
  EXPECT_EQ(Tree("."), before);
}

TEST(CliArchiveOptions, UsageErrors) {
  for (const char* last : {"-o", "--output-dir"}) {
    const CliResult r = RunCliOn({"a.srt", last});
    EXPECT_EQ(r.status, kExitUsage);
    EXPECT_EQ(r.err, "carvelin-cli: option '" + std::string(last) +
                         "' needs a folder\nTry 'carvelin-cli --help' for more information.\n");
  }
  EXPECT_EQ(RunCliOn({"--output-dir=", "a.srt"}).status, kExitUsage);
  EXPECT_EQ(RunCliOn({"-r", "-n"}).status, kExitUsage);
}

// The progress line: shown on a terminal when more than one file is listed
// (or when asked), cleared at the end, never mixed into standard output.
TEST(CliProgress, ShownOnATerminalForMoreThanOneFile) {
  testing::MemoryFileSystem files;
  files.Put("a.srt", kSrtWithCue);
  files.Put("b.srt", "no cue\r\n");
  files.Put("c.smi", kSamiTwoClasses);
  const std::string clear = "\r\x1b[K";
  const std::string shown = clear + "carvelin-cli: 0/3 done, 0 failed: a.srt" + clear + clear +
                            "carvelin-cli: 1/3 done, 0 failed: b.srt" + clear +
                            "carvelin-cli: b.srt: no cue found (no timing line such as "
                            "00:00:01,000 --> 00:00:02,000 with caption text after it)\n" +
                            clear + "carvelin-cli: 2/3 done, 1 failed: c.smi" + clear;
  const std::string quiet =
      "carvelin-cli: b.srt: no cue found (no timing line such as 00:00:01,000 --> "
      "00:00:02,000 with caption text after it)\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool terminal;
    std::string err;
  };
  const Case cases[] = {
      {"terminal", {"a.srt", "b.srt", "c.smi"}, true, shown},
      {"not a terminal", {"a.srt", "b.srt", "c.smi"}, false, quiet},
      {"--no-progress", {"a.srt", "--no-progress", "b.srt", "c.smi"}, true, quiet},
      {"--progress", {"--progress", "a.srt", "b.srt", "c.smi"}, false, shown},
      {"one file", {"--progress", "b.srt"}, true, quiet},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliResult r = RunCliOn(c.args, files, {c.terminal, 0});
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  }
}

}  // namespace
}  // namespace carvelin
