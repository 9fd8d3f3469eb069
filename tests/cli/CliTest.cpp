// carvelin-cli run in-process: options, the order of the status lines, what
// goes to which stream, and the reason given for each kind of failure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliFixtures.h"
#include "cli/CliMain.h"
#include "platform/PathRules.h"
#include "support/HeldFileSystem.h"
#include "support/MemoryFileSystem.h"
#include "textfile/TextBuffer.h"

namespace carvelin {
namespace {

using testing::CliResult;

// The arguments as the entry point gives them: the system's own spelling
// (bytes on POSIX, UTF-16 on Windows) as path text.
std::u16string Arg(const std::string& utf8) {
#if defined(_WIN32)
  return CTextBuffer::DecodeUtf8(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size());
#else
  return PathToText(utf8);
#endif
}

CliResult RunInProcess(const std::vector<std::string>& args, IFileSystem& fs = SystemFileSystem()) {
  std::vector<std::u16string> argv;
  for (const std::string& arg : args) argv.push_back(Arg(arg));
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunCli(argv, out, err, fs);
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
      {{dir + "good.srt", "--help=1"}, "carvelin-cli: option '--help' takes no value"},
      {{"-j0", dir + "good.srt"}, "carvelin-cli: invalid number of jobs '0'"},
      {{"--jobs=", dir + "good.srt"}, "carvelin-cli: invalid number of jobs ''"},
      {{"-j", "x", dir + "good.srt"}, "carvelin-cli: invalid number of jobs 'x'"},
      {{"-j+2", dir + "good.srt"}, "carvelin-cli: invalid number of jobs '+2'"},
      {{"--jobs=2x", dir + "good.srt"}, "carvelin-cli: invalid number of jobs '2x'"},
      {{"-j99999999999", dir + "good.srt"}, "carvelin-cli: invalid number of jobs '99999999999'"},
      {{dir + "good.srt", "-j"}, "carvelin-cli: option '-j' needs a number"},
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
  // Refused arguments first, as they are tested; then each failed file's
  // reason, right after its status line.
  EXPECT_EQ(
      r.err,
      "carvelin-cli: " + dir + "notes.txt: not a subtitle file (.srt or .smi)\n" +
          "carvelin-cli: " + dir + "notes: not a subtitle file (.srt or .smi)\n" +
          "carvelin-cli: " + dir + "nocue.srt: no cue found" +
          " (no timing line such as 00:00:01,000 --> 00:00:02,000 with caption text after it)\n" +
          "carvelin-cli: " + dir + "missing.smi: cannot read: No such file or directory\n");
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

TEST_F(CliTest, JobsAreGivenInEveryForm) {
  for (const std::vector<std::string>& jobs :
       {std::vector<std::string>{"-j", "3"}, {"-j3"}, {"--jobs=3"}, {"--jobs", "3"}, {"-j1"}}) {
    SCOPED_TRACE(jobs.front());
    std::vector<std::string> args = jobs;
    args.push_back(dir + "good.srt");
    args.push_back(dir + "two.smi");
    const CliResult r = RunInProcess(args);
    EXPECT_EQ(r.out, "재기록성공\t" + dir + "good.srt\n변환성공\t" + dir + "two.smi\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, kExitSuccess);
  }
}

#if !defined(_WIN32)
// On the real disk, with the first file held back until a later one is
// written: the lines and every file are those of -j1, also where a row
// reads an earlier row's output through a folder named another way (a link
// to it).
TEST_F(CliTest, JobsGiveTheLinesAndFilesOfOneJob) {
  namespace fs = std::filesystem;
  fs::create_directory_symlink(".", folder / "here");
  const std::vector<std::string> args = {
      dir + "a.srt",     dir + "here/a.UTF8.srt",   dir + "c.srt",       dir + "two.smi",
      dir + "nocue.srt", dir + "here/two.KRCC.srt", dir + "missing.smi", dir + "c.UTF8.srt"};
  const auto reset = [&] {
    for (const char* name : {"a.UTF8.UTF8.srt", "c.UTF8.srt", "c.UTF8.UTF8.srt", "two.KRCC.srt",
                             "two.ENCC.srt", "two.KRCC.UTF8.srt"}) {
      fs::remove(folder / name);
    }
    folder.Write("a.srt", testing::kSrtWithCue);
    folder.Write("a.UTF8.srt", testing::kSrtWithoutCue);
    folder.Write("c.srt", testing::kSrtWithCue);
  };
  const auto contents = [&] {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path())) {
      if (entry.is_regular_file()) files[entry.path().filename()] = *folder.Read(entry.path());
    }
    return files;
  };
  reset();
  std::vector<std::string> oneJob = args;
  oneJob.insert(oneJob.begin(), "-j1");
  const CliResult expected = RunInProcess(oneJob);
  const std::map<std::string, std::string> expectedFiles = contents();
  ASSERT_EQ(expectedFiles.count("a.UTF8.UTF8.srt"), 1u);

  reset();
  testing::HeldFileSystem held(SystemFileSystem());
  held.Hold(dir + "a.srt", dir + "c.UTF8.srt");
  std::vector<std::string> fourJobs = args;
  fourJobs.insert(fourJobs.begin(), "-j4");
  const CliResult r = RunInProcess(fourJobs, held);

  EXPECT_EQ(r.out, expected.out);
  EXPECT_EQ(r.err, expected.err);
  EXPECT_EQ(r.status, expected.status);
  EXPECT_EQ(contents(), expectedFiles);
  EXPECT_FALSE(held.TimedOut());
}

#endif

#if !defined(_WIN32)
// POSIX reasons: a named pipe, a sparse file; Windows has its own in
// CliProcessWin32Test.
// Every kind of failure on the real disk: its status line on standard
// output as ever, and right after it one line on standard error that says
// why, naming the file.
TEST_F(CliTest, EachFailureSaysWhyOnStandardError) {
  struct Case {
    std::string name;
    std::string status;
    std::string reason;
  };
  std::vector<Case> cases = {
      {"missing.srt", "재기록실패", "cannot read: No such file or directory"},
      {"gone/a.smi", "변환실패", "cannot read: No such file or directory"},
      {"folder.srt", "재기록실패", "cannot read: Is a directory"},
      {"pipe.smi", "변환실패", "cannot read: not a regular file"},
      {"nocue.srt", "재기록실패",
       "no cue found (no timing line such as 00:00:01,000 --> 00:00:02,000 with caption text after "
       "it)"},
      {"noclass.smi", "변환실패", "no language class found (no P tag names a Class)"},
      {"blocked.srt", "재기록실패", "cannot write " + dir + "blocked.UTF8.srt: Is a directory"},
      {"blocked.smi", "변환실패", "cannot write " + dir + "blocked.KRCC.srt: Is a directory"},
  };
  std::filesystem::create_directory(folder / "folder.srt");
  ASSERT_EQ(::mkfifo((folder / "pipe.smi").c_str(), 0600), 0);
  folder.Write("noclass.smi", "<SAMI><BODY><SYNC Start=1000>no paragraph</BODY></SAMI>");
  folder.Write("blocked.srt", testing::kSrtWithCue);
  std::filesystem::create_directory(folder / "blocked.UTF8.srt");
  folder.Write("blocked.smi", testing::kSamiTwoClasses);
  std::filesystem::create_directory(folder / "blocked.KRCC.srt");
  // A sparse file of 2 GiB takes no room on the disk.
  const std::string big = (folder / "big.srt").string();
  const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  const bool sparse = ::ftruncate(fd, off_t{1} << 31) == 0;
  ::close(fd);
  if (sparse) cases.push_back({"big.srt", "재기록실패", "cannot read: 2 GiB or larger"});

  std::vector<std::string> args;
  std::string out;
  std::string err;
  for (const Case& c : cases) {
    args.push_back(dir + c.name);
    out += c.status + "\t" + dir + c.name + "\n";
    err += "carvelin-cli: " + dir + c.name + ": " + c.reason + "\n";
  }
  const CliResult r = RunInProcess(args);
  EXPECT_EQ(r.out, out);
  EXPECT_EQ(r.err, err);
  EXPECT_EQ(r.status, kExitFailure);
  // The other class of the blocked SAMI file is still written.
  EXPECT_TRUE(folder.Read("blocked.ENCC.srt").has_value());
}
#endif

// --lang-names changes the names of SAMI outputs, nothing else: the same
// status lines, the same bytes, SubRip outputs as ever.
TEST(CliLanguageNames, SamiOutputsAreNamedAfterTheirLanguages) {
  constexpr char kDeclared[] =
      "<SAMI><HEAD><STYLE TYPE=\"text/css\"><!--\r\n"
      ".KRCC { Name: Korean; lang: ko-KR; SAMIType: CC; }\r\n"
      ".ENCC { Name: English; lang: en-US; SAMIType: CC; }\r\n"
      "--></STYLE></HEAD><BODY>\r\n"
      "<SYNC Start=1000><P Class=KRCC>안녕<P Class=ENCC>Hello<P Class=XXCC>?\r\n"
      "</BODY></SAMI>\r\n";
  const auto run = [&](const std::vector<std::string>& args) {
    testing::MemoryFileSystem fs;
    fs.Put("movie.smi", kDeclared);
    fs.Put("two.smi", testing::kSamiTwoClasses);
    fs.Put("good.srt", testing::kSrtWithCue);
    const CliResult r = RunInProcess(args, fs);
    EXPECT_EQ(r.out, "변환성공\tmovie.smi\n변환성공\ttwo.smi\n재기록성공\tgood.srt\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, kExitSuccess);
    return fs.Files();
  };
  const std::map<std::string, std::string> byClass = run({"movie.smi", "two.smi", "good.srt"});
  const std::map<std::string, std::string> byLanguage =
      run({"movie.smi", "--lang-names", "two.smi", "good.srt"});

  std::vector<std::string> names;
  for (const auto& [name, bytes] : byLanguage) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"good.UTF8.srt", "good.srt", "movie.XXCC.srt",
                                             "movie.en.srt", "movie.ko.srt", "movie.smi",
                                             "two.ENCC.srt", "two.KRCC.srt", "two.smi"}));
  EXPECT_EQ(byLanguage.at("movie.ko.srt"), byClass.at("movie.KRCC.srt"));
  EXPECT_EQ(byLanguage.at("movie.en.srt"), byClass.at("movie.ENCC.srt"));
  EXPECT_EQ(byLanguage.at("movie.XXCC.srt"), byClass.at("movie.XXCC.srt"));
  EXPECT_EQ(byLanguage.at("good.UTF8.srt"), byClass.at("good.UTF8.srt"));
}

// An output named after a language meets the user's own Movie.en.srt: it
// is not replaced (the dry run says so), the other outputs are written, and
// the file fails; its own earlier output, or --replace, lets it be written.
TEST(CliLanguageNames, AFileNotOursIsNotReplaced) {
  constexpr char kDeclared[] =
      "<SAMI><HEAD><STYLE>.KRCC {lang: ko-KR} .ENCC {lang: en-US}</STYLE></HEAD><BODY>\r\n"
      "<SYNC Start=1000><P Class=KRCC>안녕<P Class=ENCC>Hello\r\n</BODY></SAMI>\r\n";
  constexpr char kUsers[] = "1\r\n00:00:01,000 --> 00:00:02,000\r\nmine\r\n";
  testing::MemoryFileSystem fs;
  fs.Put("Movie.smi", kDeclared);
  fs.Put("Movie.en.srt", kUsers);
  fs.Put("Movie.ENCC.srt", kUsers);
  constexpr char kReason[] =
      "carvelin-cli: Movie.smi: Movie.en.srt exists and is not this conversion's output; "
      "--replace replaces it\n";

  const CliResult dry = RunInProcess({"-n", "--lang-names", "Movie.smi"}, fs);
  EXPECT_EQ(dry.out, "Movie.smi\tMovie.ko.srt\nMovie.smi\tMovie.en.srt\twould not replace\n");
  EXPECT_EQ(dry.err, kReason);
  EXPECT_EQ(dry.status, kExitSuccess) << "a dry run ends well once it has told";
  EXPECT_FALSE(fs.Get("Movie.ko.srt").has_value());

  const CliResult run = RunInProcess({"--lang-names", "Movie.smi"}, fs);
  EXPECT_EQ(run.out, "변환실패\tMovie.smi\n");
  EXPECT_EQ(run.err, kReason);
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_EQ(fs.Get("Movie.en.srt"), kUsers);
  const std::optional<std::string> korean = fs.Get("Movie.ko.srt");
  ASSERT_TRUE(korean.has_value());

  // Named after its class, an output replaces what is there, as ever.
  EXPECT_EQ(RunInProcess({"Movie.smi"}, fs).status, kExitSuccess);
  const std::optional<std::string> english = fs.Get("Movie.ENCC.srt");
  EXPECT_NE(english, kUsers);

  EXPECT_EQ(RunInProcess({"--lang-names", "--replace", "Movie.smi"}, fs).status, kExitSuccess);
  EXPECT_EQ(fs.Get("Movie.en.srt"), english);
  // Now it holds this conversion's output: a run without --replace leaves it.
  const CliResult again = RunInProcess({"--lang-names", "Movie.smi"}, fs);
  EXPECT_EQ(again.out, "변환성공\tMovie.smi\n");
  EXPECT_EQ(again.status, kExitSuccess);
  EXPECT_EQ(fs.Get("Movie.ko.srt"), korean);
}

// A disk that fills up while the output is written: the output is named as
// the input was given, with the system's words for the error.
TEST(CliReasons, FullDiskNamesTheOutput) {
  testing::MemoryFileSystem fs;
  fs.Put("a.srt", testing::kSrtWithCue);
  fs.Put("b.srt", testing::kSrtWithCue);
  // The write that fails is counted over both files, so they go one by one.
  fs.failWriteAt = 1;
  const CliResult r = RunInProcess({"-j1", "a.srt", "b.srt"}, fs);
  EXPECT_EQ(r.out, "재기록실패\ta.srt\n재기록성공\tb.srt\n");
  EXPECT_EQ(r.err, "carvelin-cli: a.srt: cannot write a.UTF8.srt: No space left on device\n");
  EXPECT_EQ(r.status, kExitFailure);
  EXPECT_FALSE(fs.Get("a.UTF8.srt").has_value());
  EXPECT_TRUE(fs.Get("b.UTF8.srt").has_value());

#if !defined(_WIN32)
  // A POSIX name in CP949, not UTF-8, is printed in both places as its
  // bytes (Windows names are UTF-16 and always print as UTF-8).
  fs.Put("\xc7\xd1.srt", testing::kSrtWithCue);
  fs.writeCalls = 0;
  const CliResult korean = RunInProcess({"-j1", "\xc7\xd1.srt"}, fs);
  EXPECT_EQ(
      korean.err,
      "carvelin-cli: \xc7\xd1.srt: cannot write \xc7\xd1.UTF8.srt: No space left on device\n");
#endif
}

TEST_F(CliTest, StatusLinesThatCannotBeWrittenAreAFailure) {
  const std::u16string argv[] = {Arg(dir + "good.srt")};
  std::ostringstream out;
  std::ostringstream err;
  out.setstate(std::ios::badbit);

  EXPECT_EQ(RunCli(argv, out, err), kExitFailure);
  EXPECT_EQ(err.str(), "carvelin-cli: cannot write to standard output\n");
  EXPECT_TRUE(folder.Read("good.UTF8.srt").has_value());
}

}  // namespace
}  // namespace carvelin
