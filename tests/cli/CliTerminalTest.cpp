// The built carvelin-cli with its standard error on a pseudo-terminal or on
// a pipe: the progress line appears only on the terminal, and is gone when
// the run ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/CliFixtures.h"

extern char** environ;

namespace carvelin {
namespace {

using testing::CliResult;

// Runs the binary with standard error on fd (the writing end of a pipe or
// a terminal's secondary side), read back through reader, and standard
// output on /dev/null.
CliResult RunWithStandardError(const std::vector<std::string>& args, int fd, int reader) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fd, 2);
  posix_spawn_file_actions_addclose(&actions, reader);
  std::vector<char*> argv;
  std::string program = CARVELIN_CLI_PATH;
  argv.push_back(program.data());
  std::vector<std::string> copies(args);
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fd);
  CliResult result;
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << program;
    return result;
  }
  // A terminal's main side reports an error rather than the end once the
  // last writer has gone.
  char buffer[4096];
  pollfd wait{reader, POLLIN, 0};
  while (::poll(&wait, 1, 10000) > 0) {
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    if (n <= 0) break;
    result.err.append(buffer, static_cast<std::size_t>(n));
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  ::close(reader);
  return result;
}

class CliTerminalTest : public testing::CliFolderTest {};

TEST_F(CliTerminalTest, ProgressOnATerminalNotOnAPipe) {
  const std::vector<std::string> args{dir + "good.srt", dir + "two.smi"};
  int primary = -1;
  int secondary = -1;
  winsize size{};
  size.ws_col = 200;
  size.ws_row = 24;
  ASSERT_EQ(::openpty(&primary, &secondary, nullptr, nullptr, &size), 0);
  const CliResult terminal = RunWithStandardError(args, secondary, primary);
  EXPECT_EQ(terminal.status, 0);
  // The terminal turns each line end into CR LF; the line has none.
  const std::string clear = "\r\x1b[K";
  EXPECT_EQ(terminal.err, clear + "carvelin-cli: 0/2 done, 0 failed: " + dir + "good.srt" + clear +
                              clear + "carvelin-cli: 1/2 done, 0 failed: " + dir + "two.smi" +
                              clear);

  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const CliResult piped = RunWithStandardError(args, pipeEnds[1], pipeEnds[0]);
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.err, "");

  // Forced off on the terminal.
  ASSERT_EQ(::openpty(&primary, &secondary, nullptr, nullptr, &size), 0);
  std::vector<std::string> quiet = args;
  quiet.push_back("--no-progress");
  EXPECT_EQ(RunWithStandardError(quiet, secondary, primary).err, "");
}

}  // namespace
}  // namespace carvelin
