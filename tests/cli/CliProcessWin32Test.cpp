// carvelin-cli.exe run as a process, as a user's shell runs it: arguments
// through the UTF-16 command line, status lines as UTF-8 with bare LFs in
// the file that standard output is, reasons on standard error, the exit
// status, and the Windows ways of naming one file twice.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cli/CliFixtures.h"
#include "support/HeldFile_win32.h"
#include "support/ShellShortcut_win32.h"
#include "support/TempFolder.h"

namespace carvelin {
namespace {

namespace fs = std::filesystem;
using testing::CliResult;

std::wstring Wide(const std::string& utf8) {
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string Utf8(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

// A file handle that a child process inherits as its standard output or
// error.
HANDLE InheritableFile(const fs::path& path) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Runs carvelin-cli.exe with args (UTF-8 here, UTF-16 on its command line)
// in folder, its standard output and error going to files.
CliResult RunCli(const testing::TempFolder& folder, const std::vector<std::string>& args) {
  std::wstring commandLine = L"\"" + Wide(CARVELIN_CLI_PATH) + L"\"";
  for (const std::string& arg : args) commandLine += L" \"" + Wide(arg) + L"\"";
  // Fresh names each time: the console host that wine starts beside the
  // program may hold the files a little longer.
  static int runs = 0;
  const std::string outName = "cli-stdout-" + std::to_string(runs);
  const std::string errName = "cli-stderr-" + std::to_string(runs++);
  const fs::path outPath = folder / outName;
  const fs::path errPath = folder / errName;
  const HANDLE out = InheritableFile(outPath);
  const HANDLE err = InheritableFile(errPath);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  CliResult result;
  const std::wstring workFolder = folder.Path().wstring();
  if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                     workFolder.c_str(), &startup, &process)) {
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    result.status = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(out);
  CloseHandle(err);
  result.out = folder.Read(outName).value_or("");
  result.err = folder.Read(errName).value_or("");
  return result;
}

class CliProcessTest : public testing::CliFolderTest {};

TEST_F(CliProcessTest, ExitStatusesAndStreams) {
  const CliResult ok = RunCli(folder, {dir + "good.srt", dir + "two.smi"});
  EXPECT_EQ(ok.status, 0);
  EXPECT_EQ(ok.out, "재기록성공\t" + dir + "good.srt\n변환성공\t" + dir + "two.smi\n");
  EXPECT_EQ(ok.err, "");

  const CliResult failed = RunCli(folder, {dir + "nocue.srt", dir + "notes.txt"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out, "재기록실패\t" + dir + "nocue.srt\n");
  EXPECT_EQ(failed.err, "carvelin-cli: " + dir + "notes.txt: not a subtitle file (.srt or .smi)\n" +
                            "carvelin-cli: " + dir +
                            "nocue.srt: no cue found (no timing line such as 00:00:01,000 --> "
                            "00:00:02,000 with caption text after it)\n");

  const CliResult usage = RunCli(folder, {});
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.out, "");
  const CliResult version = RunCli(folder, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("carvelin-cli ") + CARVELIN_VERSION + "\n");
  // "/?" is the help, as for every Windows command, with Windows examples;
  // after "--" it is a FILE.
  const CliResult help = RunCli(folder, {"/?"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: carvelin-cli")) << help.out;
  EXPECT_NE(help.out.find("chcp 65001"), std::string::npos);
  EXPECT_NE(help.out.find("130 when Ctrl+C"), std::string::npos);
  const CliResult file = RunCli(folder, {"--", "/?"});
  EXPECT_EQ(file.status, 1);
  EXPECT_EQ(file.err, "carvelin-cli: /?: not a subtitle file (.srt or .smi)\n");
}

// Korean names come through the UTF-16 command line whole, whatever the
// ANSI code page, and relative paths are printed as given.
TEST_F(CliProcessTest, KoreanNamesAndRelativePaths) {
  fs::create_directory(folder / fs::path(L"드라마"));
  folder.Write(fs::path(L"드라마") / fs::path(L"봄날 01화.srt"), testing::kSrtWithCue);
  const CliResult r = RunCli(folder, {"드라마\\봄날 01화.srt", "드라마/봄날 01화.srt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "재기록성공\t드라마\\봄날 01화.srt\n재기록성공\t드라마/봄날 01화.srt\n");
  EXPECT_TRUE(folder.Read(fs::path(L"드라마") / fs::path(L"봄날 01화.UTF8.srt")).has_value());
}

// To a console the lines go as text, through WriteConsoleW: Korean shows
// whole whatever the console's code page, which UTF-8 bytes would not.
TEST_F(CliProcessTest, ConsoleShowsTheTextWhole) {
  folder.Write(fs::path(L"봄날 01화.srt"), testing::kSrtWithCue);
  FreeConsole();
  ASSERT_TRUE(AllocConsole());
  const HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(console, INVALID_HANDLE_VALUE);
  SetConsoleOutputCP(437);
  std::wstring commandLine =
      L"\"" + Wide(CARVELIN_CLI_PATH) + L"\" \"봄날 01화.srt\" \"없는 파일.txt\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const std::wstring workFolder = folder.Path().wstring();
  ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             workFolder.c_str(), &startup, &process));
  WaitForSingleObject(process.hProcess, 60000);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_EQ(code, 1u);

  std::wstring screen(4000, L'\0');
  DWORD read = 0;
  ASSERT_TRUE(ReadConsoleOutputCharacterW(console, screen.data(), static_cast<DWORD>(screen.size()),
                                          {0, 0}, &read));
  screen.resize(read);
  CloseHandle(console);
  FreeConsole();
  EXPECT_NE(screen.find(L"재기록성공"), std::wstring::npos) << Utf8(screen);
  EXPECT_NE(screen.find(L"봄날 01화.srt"), std::wstring::npos) << Utf8(screen);
  EXPECT_NE(screen.find(L"carvelin-cli: 없는 파일.txt: not a subtitle file"), std::wstring::npos)
      << Utf8(screen);
}

// One file named twice in another case is listed once: Windows names ignore
// case.
TEST_F(CliProcessTest, OneFileInTwoCasesIsListedOnce) {
  folder.Write("Mixed.SRT", testing::kSrtWithCue);
  const CliResult r = RunCli(folder, {"Mixed.SRT", "mixed.srt", "MIXED.srt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "재기록성공\tMixed.SRT\n");
}

// Two classes whose names differ only in case would name one file here:
// the second gets a number, and neither replaces the other.
TEST_F(CliProcessTest, ClassesThatDifferInCaseWriteTwoFiles) {
  folder.Write("cased.smi",
               "<SAMI><BODY>\r\n"
               "<SYNC Start=1000><P Class=KRCC>upper\r\n"
               "<SYNC Start=1000><P Class=krcc>lower\r\n"
               "</BODY></SAMI>\r\n");
  const CliResult r = RunCli(folder, {"cased.smi"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "변환성공\tcased.smi\n");
  const std::optional<std::string> upper = folder.Read("cased.KRCC.srt");
  const std::optional<std::string> lower = folder.Read("cased.krcc.2.srt");
  ASSERT_TRUE(upper.has_value());
  ASSERT_TRUE(lower.has_value());
  EXPECT_NE(upper->find("upper"), std::string::npos);
  EXPECT_NE(lower->find("lower"), std::string::npos);
}

TEST_F(CliProcessTest, ReasonsForWindowsFailures) {
  fs::create_directory(folder / "folder.srt");
  folder.Write("locked.srt", testing::kSrtWithCue);
  const fs::path lockedOutput = folder.Write("locked.UTF8.srt", "kept");
  ASSERT_TRUE(SetFileAttributesW(lockedOutput.c_str(), FILE_ATTRIBUTE_READONLY));
  folder.Write("held.srt", testing::kSrtWithCue);
  const fs::path heldOutput = folder.Write("held.UTF8.srt", "kept");
  CliResult r;
  {
    const testing::HeldByAnotherProcess scanner(heldOutput, 5000);
    ASSERT_TRUE(scanner.Held());
    r = RunCli(folder, {"missing.srt", "folder.srt", "NUL.srt", "con.smi", "locked.srt", "held.srt",
                        "good.srt"});
  }
  SetFileAttributesW(lockedOutput.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "재기록실패\tmissing.srt\n재기록실패\tfolder.srt\n재기록실패\tNUL.srt\n"
            "변환실패\tcon.smi\n재기록실패\tlocked.srt\n재기록실패\theld.srt\n"
            "재기록성공\tgood.srt\n");
  const std::string device =
      ": cannot read: a name Windows keeps for a device (CON, PRN, AUX, NUL, COM1-9, LPT1-9)\n";
  EXPECT_EQ(r.err,
            "carvelin-cli: missing.srt: cannot read: No such file or directory\n"
            "carvelin-cli: folder.srt: cannot read: Is a directory\n"
            "carvelin-cli: NUL.srt" +
                device + "carvelin-cli: con.smi" + device +
                "carvelin-cli: locked.srt: cannot write locked.UTF8.srt: Permission denied\n"
                "carvelin-cli: held.srt: cannot write held.UTF8.srt: in use by another program\n");
  EXPECT_EQ(folder.Read("locked.UTF8.srt"), "kept");
  EXPECT_EQ(folder.Read("held.UTF8.srt"), "kept");
}

// A subtitle file of many cues, so that converting a few hundred of them
// takes long enough to be interrupted.
std::string LongSrt(int cues) {
  std::string text;
  for (int i = 0; i < cues; ++i) {
    const int s = i * 2;
    char line[96];
    std::snprintf(line, sizeof line, "%d\r\n00:%02d:%02d,000 --> 00:%02d:%02d,500\r\n", i + 1,
                  s / 60 % 60, s % 60, s / 60 % 60, s % 60);
    text += line;
    text += "A line of caption text, long enough to take a moment\r\n\r\n";
  }
  return text;
}

// Ctrl+C sent to the running program as the console sends it: the files in
// progress are finished and told, no further file starts, no temporary file
// stays, and the status says the run was interrupted.
TEST_F(CliProcessTest, CtrlCStopsTheRunWithEveryFileWhole) {
  const std::string srt = LongSrt(3000);
  constexpr int kFiles = 300;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "ep" + std::to_string(1000 + i) + ".srt";
    if (i == 0) fs::create_directory(folder / "run");
    folder.Write(fs::path("run") / name, srt);
  }
  FreeConsole();
  ASSERT_TRUE(AllocConsole());
  const fs::path outPath = folder / "break-stdout";
  const fs::path errPath = folder / "break-stderr";
  const HANDLE out = InheritableFile(outPath);
  const HANDLE err = InheritableFile(errPath);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  startup.hStdError = err;
  std::wstring commandLine = L"\"" + Wide(CARVELIN_CLI_PATH) + L"\" -j2 -r run";
  PROCESS_INFORMATION process{};
  const std::wstring workFolder = folder.Path().wstring();
  ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                             workFolder.c_str(), &startup, &process));
  // Not before: a child would inherit it and ignore Ctrl+C too.
  SetConsoleCtrlHandler(nullptr, TRUE);
  // Once the first files are told, the break comes in the middle of the run.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code ec;
    if (fs::file_size(outPath, ec) > 0 && !ec) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // To every process of the console, this one (which ignores it) included:
  // wine 8 sends an event to no single process group.
  EXPECT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();
  WaitForSingleObject(process.hProcess, 60000);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(out);
  CloseHandle(err);
  FreeConsole();
  SetConsoleCtrlHandler(nullptr, FALSE);
  EXPECT_EQ(code, 130u);

  const std::string told = folder.Read("break-stdout").value_or("");
  std::size_t lines = 0;
  for (const char c : told) lines += c == '\n' ? 1 : 0;
  const std::optional<std::string> whole = [&] {
    testing::TempFolder one;
    one.Write("one.srt", srt);
    RunCli(one, {"one.srt"});
    return one.Read("one.UTF8.srt");
  }();
  ASSERT_TRUE(whole.has_value());
  std::size_t outputs = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder / "run")) {
    const std::wstring name = entry.path().filename().wstring();
    if (name.ends_with(L".UTF8.srt")) {
      ++outputs;
      EXPECT_TRUE(folder.Read(fs::path("run") / name) == whole) << Utf8(name) << " is cut off";
    } else {
      // Nothing but the inputs and the outputs: no temporary file.
      EXPECT_TRUE(name.starts_with(L"ep") && name.ends_with(L".srt") && name.size() == 10)
          << Utf8(name);
    }
  }
  EXPECT_GT(lines, 0u);
  EXPECT_LT(outputs, static_cast<std::size_t>(kFiles)) << "the run was not stopped";
  EXPECT_EQ(lines, outputs) << told;
}

// A shell shortcut given on the command line is listed as its target.
TEST_F(CliProcessTest, ShortcutIsListedAsItsTarget) {
  const fs::path target = folder / "good.srt";
  ASSERT_TRUE(testing::MakeShellShortcut(folder / "good.lnk", target));

  const CliResult r = RunCli(folder, {"good.lnk"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "재기록성공\t" + Utf8(target.wstring()) + "\n");
}

}  // namespace
}  // namespace carvelin
