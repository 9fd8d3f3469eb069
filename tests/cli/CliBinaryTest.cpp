// The built carvelin-cli run as a program on files in a temporary folder:
// exit statuses, the two output streams, symbolic links, and file names that
// are not valid UTF-8.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cli/CliFixtures.h"
#include "support/TempFolder.h"

extern char** environ;

namespace carvelin {
namespace {

namespace fs = std::filesystem;
using testing::CliResult;
using testing::TempFolder;

// Runs the binary with args, standard output and error captured in files.
CliResult RunBinary(const std::vector<std::string>& args) {
  TempFolder capture;
  const std::string outPath = (capture / "out").string();
  const std::string errPath = (capture / "err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<char*> argv;
  std::string program = CARVELIN_CLI_PATH;
  argv.push_back(program.data());
  std::vector<std::string> copies(args);
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);

  CliResult result;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << program;
    return result;
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  result.out = capture.Read("out").value_or("");
  result.err = capture.Read("err").value_or("");
  return result;
}

class CliBinaryTest : public testing::CliFolderTest {};

TEST_F(CliBinaryTest, ExitStatus) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    int status;
  };
  const Case cases[] = {
      {"every file succeeded", {"good.srt", "two.smi"}, 0},
      {"a duplicate is no failure", {"good.srt", "good.srt"}, 0},
      {"a file failed", {"good.srt", "nocue.srt"}, 1},
      {"a missing file", {"missing.smi"}, 1},
      {"an argument that is no subtitle file", {"good.srt", "notes.txt"}, 1},
      {"only arguments that are no subtitle file", {"notes.txt"}, 1},
      {"a folder named like a subtitle file", {"folder.srt"}, 1},
      {"unknown option", {"--bogus", "good.srt"}, 2},
      {"no FILE", {}, 2},
      {"help", {"--help"}, 0},
  };
  fs::create_directory(folder / "folder.srt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args;
    for (const std::string& file : c.files) args.push_back(file.front() == '-' ? file : dir + file);
    EXPECT_EQ(RunBinary(args).status, c.status);
  }
}

TEST_F(CliBinaryTest, StatusLinesOnStandardOutputSkippedPathsOnStandardError) {
  const CliResult r = RunBinary({dir + "two.smi", dir + "notes.txt", dir + "nocue.srt"});
  EXPECT_EQ(r.out, "변환성공\t" + dir + "two.smi\n" + "재기록실패\t" + dir + "nocue.srt\n");
  EXPECT_EQ(
      r.err,
      "carvelin-cli: " + dir + "notes.txt: not a subtitle file (.srt or .smi)\n" +
          "carvelin-cli: " + dir + "nocue.srt: no cue found" +
          " (no timing line such as 00:00:01,000 --> 00:00:02,000 with caption text after it)\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(CliBinaryTest, SymbolicLinkIsListedAsItsTarget) {
  fs::create_directory(folder / "subs");
  folder.Write("subs/movie.srt", testing::kSrtWithCue);
  fs::create_symlink("subs/movie.srt", folder / "link.srt");
  fs::create_symlink("notes.txt", folder / "notes.srt");

  // The target given as well meets the row the link added.
  const CliResult r = RunBinary({dir + "link.srt", dir + "subs/movie.srt", dir + "notes.srt"});

  EXPECT_EQ(r.out, "재기록성공\t" + dir + "subs/movie.srt\n");
  EXPECT_EQ(r.err, "carvelin-cli: " + dir + "notes.txt: not a subtitle file (.srt or .smi)\n");
  EXPECT_TRUE(folder.Read("subs/movie.UTF8.srt").has_value());
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "link.UTF8.srt")));
}

TEST_F(CliBinaryTest, NamesThatAreNotUtf8OpenByTheirOwnBytes) {
  const std::string srtName = "\xff\xfe.srt";
  const std::string samiName = "caf\xe9.smi";
  folder.Write(srtName, testing::kSrtWithCue);
  folder.Write(samiName, testing::kSamiTwoClasses);

  const CliResult r = RunBinary({dir + srtName, dir + samiName});

  EXPECT_EQ(r.out, "재기록성공\t" + dir + srtName + "\n" + "변환성공\t" + dir + samiName + "\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(folder.Read("\xff\xfe.UTF8.srt").has_value());
  EXPECT_TRUE(folder.Read("caf\xe9.KRCC.srt").has_value());
  EXPECT_TRUE(folder.Read("caf\xe9.ENCC.srt").has_value());
}

// The names in folder, sorted, as their bytes.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().native());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Folders unpacked from Windows archives hold names in CP949, which are not
// UTF-8: such a name goes through the program and back unchanged, its
// output beside it carries the same bytes, and both streams print them as
// given.
TEST_F(CliBinaryTest, CodePageNameConvertsToAnOutputWithTheSameBytes) {
  const std::string korean = "\xc7\xd1\xb1\xdb";  // "한글" in CP949
  folder.Write(korean + ".srt", testing::kSrtWithCue);
  folder.Write(korean + ".smi", testing::kSamiTwoClasses);
  folder.Write(korean + "2.srt", testing::kSrtWithoutCue);
  const std::vector<std::string> before = Names(folder.Path());

  const CliResult r =
      RunBinary({dir + korean + ".srt", dir + korean + ".smi", dir + korean + "2.srt"});

  EXPECT_EQ(r.out, "재기록성공\t" + dir + korean + ".srt\n" + "변환성공\t" + dir + korean +
                       ".smi\n" + "재기록실패\t" + dir + korean + "2.srt\n");
  EXPECT_EQ(r.err, "carvelin-cli: " + dir + korean +
                       "2.srt: no cue found (no timing line such as 00:00:01,000 --> "
                       "00:00:02,000 with caption text after it)\n");
  EXPECT_EQ(folder.Read(korean + ".UTF8.srt"),
            "\xEF\xBB\xBF"
            "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello\r\n\r\n");
  std::vector<std::string> expected = before;
  for (const char* output : {".UTF8.srt", ".KRCC.srt", ".ENCC.srt"}) {
    expected.push_back(korean + output);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(folder.Path()), expected);
}

// Spawn attributes with the signals as a shell leaves them, whatever the
// test runner ignores or blocks.
class ShellSignals {
 public:
  ShellSignals() {
    posix_spawnattr_init(&m_attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, signal);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&m_attributes, &defaults);
    posix_spawnattr_setsigmask(&m_attributes, &none);
    posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~ShellSignals() { posix_spawnattr_destroy(&m_attributes); }
  ShellSignals(const ShellSignals&) = delete;
  ShellSignals& operator=(const ShellSignals&) = delete;

  const posix_spawnattr_t* get() const { return &m_attributes; }

 private:
  posix_spawnattr_t m_attributes;
};

// Ctrl+C during a run over an archive, or the reader of its lines gone
// (carvelin-cli -r Shows | head -1): the files in progress are finished and
// no further one is started, so every output is whole and no temporary file
// is left beside one; then the program ends by the signal, as the shell
// expects of an interrupted command. Outputs already there are replaced, the
// case where a temporary name is used; the signal comes after the first
// status line, while many files are still to go.
TEST_F(CliBinaryTest, AnInterruptFinishesTheFilesInProgressAndLeavesNoTemporaryFile) {
  constexpr int kFiles = 3000;
  const std::string expected = std::string("\xEF\xBB\xBF") + testing::kSrtWithCue;
  fs::create_directory(folder / "archive");
  for (int i = 0; i < kFiles; ++i) {
    folder.Write("archive/e" + std::to_string(i) + ".srt", testing::kSrtWithCue);
  }
  ASSERT_EQ(RunBinary({"-r", dir + "archive"}).status, 0);

  struct Case {
    const char* name;
    int signal;  // SIGINT is sent; SIGPIPE comes from the closed pipe
  };
  const Case cases[] = {{"Ctrl+C", SIGINT}, {"the reader gone", SIGPIPE}};
  for (const Case& c : cases) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      SCOPED_TRACE(std::string(c.name) + ", attempt " + std::to_string(attempt));
      int pipeEnds[2];
      ASSERT_EQ(pipe(pipeEnds), 0);
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
      posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
      posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
      const ShellSignals signals;
      std::string program = CARVELIN_CLI_PATH;
      std::string recursive = "-r";
      std::string archive = dir + "archive";
      char* argv[] = {program.data(), recursive.data(), archive.data(), nullptr};
      pid_t pid = 0;
      const int spawned =
          posix_spawn(&pid, program.c_str(), &actions, signals.get(), argv, environ);
      posix_spawn_file_actions_destroy(&actions);
      close(pipeEnds[1]);
      ASSERT_EQ(spawned, 0);

      std::string out;
      char buffer[4096];
      bool signalled = false;
      for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        out.append(buffer, static_cast<std::size_t>(got));
        if (out.find('\n') == std::string::npos) continue;
        if (c.signal == SIGPIPE) break;
        if (!signalled) kill(pid, SIGINT);
        signalled = true;
      }
      close(pipeEnds[0]);
      int wstatus = 0;
      waitpid(pid, &wstatus, 0);

      EXPECT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == c.signal) << wstatus;
      if (c.signal == SIGINT) {
        EXPECT_LT(std::count(out.begin(), out.end(), '\n'), kFiles);
      }
      std::vector<std::string> strays;
      for (const std::string& name : Names(folder / "archive")) {
        if (name.front() == '.') strays.push_back(name);
      }
      EXPECT_EQ(strays, std::vector<std::string>());
      for (int i = 0; i < kFiles; i += 97) {
        EXPECT_EQ(folder.Read("archive/e" + std::to_string(i) + ".UTF8.srt"), expected) << i;
      }
    }
  }
}

// Starts the binary on args with the signals as a shell leaves them and
// its output streams to /dev/null; the process id, or 0.
pid_t Start(const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const ShellSignals signals;
  std::string program = CARVELIN_CLI_PATH;
  std::vector<std::string> copies(args);
  std::vector<char*> argv{program.data()};
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, signals.get(), argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : 0;
}

// kill -9 at any moment of a run that replaces outputs, or a second Ctrl+C,
// kill or hang-up while the files in progress finish: every output is its
// earlier bytes or its new ones, whole. kill -9 may leave a temporary of
// ours beside an output, and the next write of that output removes it; a
// second signal leaves none. After one more run every output is new and
// nothing else is left.
TEST_F(CliBinaryTest, KilledRunsLeaveEveryOutputWholeAndNoTemporaryAfterTheNextRun) {
  constexpr int kFiles = 300;
  constexpr int kAttempts = 30;
  const std::string fresh = std::string("\xEF\xBB\xBF") + testing::kSrtWithCue;
  const std::string earlier = "an earlier output, whole";
  fs::create_directory(folder / "archive");
  for (int i = 0; i < kFiles; ++i) {
    folder.Write("archive/e" + std::to_string(i) + ".srt", testing::kSrtWithCue);
  }
  const std::vector<std::string> args{"-r", dir + "archive"};
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(RunBinary(args).status, 0);
  const auto runTime = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - started);

  const auto strays = [&] {
    std::set<std::string> found;
    for (const std::string& name : Names(folder / "archive")) {
      if (name.front() == '.') found.insert(name);
    }
    return found;
  };
  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::int64_t> moment(0, runTime.count());
  const int signals[] = {SIGKILL, SIGINT, SIGTERM, SIGHUP};
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const int signal = signals[attempt % 4];
    SCOPED_TRACE("attempt " + std::to_string(attempt) + ", signal " + std::to_string(signal));
    for (int i = 0; i < kFiles; ++i) {
      folder.Write("archive/e" + std::to_string(i) + ".UTF8.srt", earlier);
    }
    const std::set<std::string> before = strays();
    const pid_t pid = Start(args);
    ASSERT_NE(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    kill(pid, signal);
    if (signal != SIGKILL) kill(pid, signal);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    // A run that ended before the signal came exits as usual.
    EXPECT_TRUE((WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == signal) ||
                (WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0))
        << wstatus;
    for (int i = 0; i < kFiles; ++i) {
      const std::optional<std::string> output =
          folder.Read("archive/e" + std::to_string(i) + ".UTF8.srt");
      EXPECT_TRUE(output == fresh || output == earlier) << i << ": " << output.value_or("none");
    }
    const std::set<std::string> after = strays();
    for (const std::string& name : after) {
      EXPECT_TRUE(name.find(".UTF8.srt.carvelin-") != std::string::npos) << name;
      if (signal != SIGKILL) {
        EXPECT_TRUE(before.contains(name)) << name << " left by a second signal";
      }
    }
  }
  ASSERT_EQ(RunBinary(args).status, 0);
  EXPECT_EQ(strays(), std::set<std::string>());
  for (int i = 0; i < kFiles; ++i) {
    EXPECT_EQ(folder.Read("archive/e" + std::to_string(i) + ".UTF8.srt"), fresh) << i;
  }
}

}  // namespace
}  // namespace carvelin
