// One window per user: carvelin.exe started as Explorer starts it, while
// this test's window is open and marked as the user's, hands its files to
// that window and ends. The window lists them as drops (a relative one from
// the start's own working folder), and refuses them during a run, the start
// still ending; a WM_COPYDATA that is not a hand-over message lists nothing.
// Starts at the same moment, with no window open, make one window between
// them.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ConverterDlg.h"
#include "OnFirstStatus_win32.h"
#include "Resource.h"
#include "SingleWindow.h"
#include "batch/HandOver.h"
#include "batch/RowStore.h"
#include "cli/CliFixtures.h"
#include "platform/PathRules.h"
#include "support/TempFolder.h"

namespace {

using carvelin::testing::OnFirstStatus;

namespace fs = std::filesystem;

class SilentNotifier final : public carvelin::INotifier {
 public:
  void ShowMessage(std::u16string_view) override {}
};

std::wstring Wide(const char* utf8) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out.data(), n);
  out.resize(out.size() - 1);
  return out;
}

// Starts carvelin.exe with args in folder; no process when it cannot.
PROCESS_INFORMATION StartWindowProgram(const fs::path& folder,
                                       const std::vector<std::wstring>& args) {
  std::wstring commandLine = L"\"" + Wide(CARVELIN_WINDOW_PATH) + L"\"";
  for (const std::wstring& arg : args) commandLine += L" \"" + arg + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const std::wstring workFolder = folder.wstring();
  if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                     workFolder.c_str(), &startup, &process)) {
    CloseHandle(process.hThread);
  }
  return process;
}

// The windows titled Carvelin of the processes given.
std::vector<HWND> WindowsOf(const std::vector<DWORD>& processes) {
  struct Search {
    const std::vector<DWORD>* processes;
    std::vector<HWND> found;
  } search{&processes, {}};
  EnumWindows(
      [](HWND window, LPARAM lParam) -> BOOL {
        auto& into = *reinterpret_cast<Search*>(lParam);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t title[64] = {};
        GetWindowTextW(window, title, 64);
        if (std::wstring(title) == L"Carvelin" &&
            std::find(into.processes->begin(), into.processes->end(), process) !=
                into.processes->end()) {
          into.found.push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Runs carvelin.exe with args in folder until it ends, this thread taking
// the messages sent to its windows meanwhile (without taking any posted
// one, which may be a run's). Its exit status, or -1 when it had to be
// ended after 30 seconds.
int RunSecondStart(const fs::path& folder, const std::vector<std::wstring>& args) {
  PROCESS_INFORMATION process = StartWindowProgram(folder, args);
  if (process.hProcess == nullptr) return -2;
  int status = -1;
  for (int waited = 0; waited < 30000; waited += 20) {
    if (MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 20, QS_SENDMESSAGE) ==
        WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeProcess(process.hProcess, &code);
      status = static_cast<int>(code);
      break;
    }
    // Takes the messages other threads send, and leaves the queue as it is.
    MSG msg;
    PeekMessageW(&msg, nullptr, WM_APP + 0x3FFF, WM_APP + 0x3FFF, PM_NOREMOVE);
  }
  if (status == -1) TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hProcess);
  return status;
}

std::vector<std::wstring> Names(CFileListCtrl& files) {
  std::vector<std::wstring> names;
  for (int row = 0; row < files.RowCount(); ++row) {
    const std::u16string path =
        files.CellText(row, carvelin::kColumnFolder) + files.CellText(row, carvelin::kColumnName);
    names.emplace_back(path.begin(), path.end());
  }
  return names;
}

// This test's window marked as the user's: later starts hand it their
// files, as drops, none during a run; anything else lists nothing.
void HandOverToThisWindow(const carvelin::testing::TempFolder& folder, const std::wstring& dir) {
  const carvelin::win::SingleWindow single;
  CConverterDlg dialog;
  dialog.SetNotifier(std::make_unique<SilentNotifier>());
  dialog.SetHandOverName(single.Name());
  dialog.SetJobs(1);
  ASSERT_TRUE(dialog.Create({carvelin::PathToText(dir + L"a.srt")}));

  EXPECT_EQ(RunSecondStart(folder.Path(), {L"rel.smi", dir + L"notes.txt", dir + L"A.SRT"}), 0);
  dialog.PumpMessages();
  EXPECT_EQ(Names(dialog.FileList()),
            (std::vector<std::wstring>{dir + L"a.srt", dir + L"rel.smi"}));
  // With nothing to hand over, a start still only brings the window up.
  EXPECT_EQ(RunSecondStart(folder.Path(), {}), 0);

  // During a run the files are refused, as a drop then is, and the start
  // ends all the same.
  int duringRun = -3;
  {
    const OnFirstStatus handOver(
        [&] { duringRun = RunSecondStart(folder.Path(), {dir + L"b.srt"}); });
    SendMessageW(GetDlgItem(dialog.Handle(), IDC_CONVERT), BM_CLICK, 0, 0);
  }
  EXPECT_EQ(duringRun, 0);
  EXPECT_EQ(dialog.FileList().RowCount(), 2);

  // Data of another kind, or a message that is not whole, lists nothing.
  const std::string message = carvelin::EncodeHandOver({carvelin::PathToText(dir + L"b.srt")});
  for (const auto& [kind, size] :
       {std::pair{ULONG_PTR{1}, message.size()},
        std::pair{carvelin::win::kHandOverCopyData, message.size() - 1}}) {
    std::string bytes = message;
    COPYDATASTRUCT data{kind, static_cast<DWORD>(size), bytes.data()};
    SendMessageW(dialog.Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  }
  EXPECT_EQ(dialog.FileList().RowCount(), 2);
}

// One test for the whole story: the window holds this user's name, which
// no other window of the tests may hold at the same time.
TEST(SingleWindow, SecondStartHandsItsFilesToTheOpenWindowAndEnds) {
  carvelin::testing::TempFolder folder;
  folder.Write("a.srt", carvelin::testing::kSrtWithCue);
  folder.Write("b.srt", carvelin::testing::kSrtWithCue);
  const std::wstring dir = folder.Path().wstring() + L"\\";
  HandOverToThisWindow(folder, dir);

  // Explorer may start one process per selected file, all at once: one of
  // them opens the window and the others hand their files to it.
  std::vector<PROCESS_INFORMATION> starts;
  std::vector<DWORD> ids;
  for (const wchar_t* name : {L"a.srt", L"b.srt", L"c.smi", L"d.smi"}) {
    starts.push_back(StartWindowProgram(folder.Path(), {dir + name}));
    ASSERT_NE(starts.back().hProcess, nullptr);
    ids.push_back(starts.back().dwProcessId);
  }
  std::vector<HWND> windows;
  LRESULT rows = 0;
  for (int waited = 0; waited < 20000 && rows < 4; waited += 100) {
    Sleep(100);
    windows = WindowsOf(ids);
    const HWND list = windows.size() == 1
                          ? FindWindowExW(windows.front(), nullptr, WC_LISTVIEWW, nullptr)
                          : nullptr;
    rows = list != nullptr ? SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) : 0;
  }
  EXPECT_EQ(windows.size(), 1u);
  EXPECT_EQ(rows, 4);
  for (const HWND window : windows) PostMessageW(window, WM_CLOSE, 0, 0);
  for (const PROCESS_INFORMATION& start : starts) {
    DWORD code = 1;
    if (WaitForSingleObject(start.hProcess, 10000) == WAIT_OBJECT_0) {
      GetExitCodeProcess(start.hProcess, &code);
    } else {
      TerminateProcess(start.hProcess, 1);
    }
    EXPECT_EQ(code, 0u);
    CloseHandle(start.hProcess);
  }
}

}  // namespace
