// The message a second start of the window hands its files over in, and
// what the window does with it: the paths come back exactly, in order, and
// anything malformed is refused whole.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/BusyRun.h"
#include "batch/FileList.h"
#include "batch/HandOver.h"
#include "batch/MemoryRowStore.h"
#include "batch/RowStore.h"
#include "support/MemoryFileSystem.h"

namespace carvelin {
namespace {

using Paths = std::vector<std::u16string>;

TEST(HandOver, PathsComeBackExactlyAndInOrder) {
  const Paths cases[] = {
      {},
      {u"/s/a.smi"},
      // Korean names, a byte of a non-UTF-8 name carried as a lone
      // surrogate, a character beyond the first plane, a Windows path.
      {u"/자막/봄날 01화.smi", u"/s/\xDCB1\xDCD1.srt", u"/s/\U0001F3AC.srt", u"C:\\s\\b.SRT"},
      {u"/s/b.srt", u"/s/a.srt", u"/s/b.srt"},
  };
  for (const Paths& paths : cases) {
    const std::string message = EncodeHandOver(paths);
    EXPECT_EQ(HandOverSize(message), message.size());
    EXPECT_EQ(DecodeHandOver(message), paths) << paths.size();
  }
  // The layout as it travels, for a window of another build to read.
  EXPECT_EQ(EncodeHandOver({u"/a"}), std::string("CVLH\x14\0\0\0\x01\0\0\0\x02\0\0\0/\0a\0", 20));
}

TEST(HandOver, SizeIsKnownOnceTheHeaderIsThere) {
  const std::string message = EncodeHandOver({u"/s/a.smi", u"/s/b.srt"});
  for (std::size_t n = 0; n < kHandOverHeaderSize; ++n) {
    EXPECT_EQ(HandOverSize(std::string_view(message).substr(0, n)), std::nullopt) << n;
  }
  EXPECT_EQ(HandOverSize(std::string_view(message).substr(0, kHandOverHeaderSize)), message.size());
  // A start that can never be ours is refused at once, before its header
  // is whole; so is a size the header cannot have.
  EXPECT_EQ(HandOverSize("GET "), 0u);
  EXPECT_EQ(HandOverSize("CX"), 0u);
  EXPECT_EQ(HandOverSize(std::string("CVLH\x0B\0\0\0\0\0\0\0", 12)), 0u);
  EXPECT_EQ(HandOverSize(std::string("CVLH\0\0\0\x7F\0\0\0\0", 12)), 0u);
}

TEST(HandOver, MalformedMessagesAreRefusedWhole) {
  const std::string good = EncodeHandOver({u"/a", u"/b"});
  const auto with = [&](std::size_t at, char byte) {
    std::string bad = good;
    bad[at] = byte;
    return bad;
  };
  const std::string cases[] = {
      "",
      good.substr(0, good.size() - 1),              // cut short
      good + std::string(1, '\0'),                  // a byte left over
      with(0, 'X'),                                 // not our mark
      with(4, static_cast<char>(good.size() + 2)),  // the size says more
      with(8, 3),                                   // more paths than it holds
      with(8, 1),                                   // fewer: bytes left over
      with(8, '\xFF'),                              // a count beyond any message
      with(12, 0),                                  // an empty path
      with(12, 9),                                  // a path longer than the rest
      with(16, 0),                                  // a zero unit inside a path
  };
  for (const std::string& message : cases) {
    EXPECT_EQ(DecodeHandOver(message), std::nullopt)
        << ::testing::PrintToString(std::vector<unsigned char>(message.begin(), message.end()));
  }
}

// The window takes a message as it takes a drop: the files a drop would
// list are listed, in order, none twice; during a run, nothing, and the
// sender hears that it was refused rather than lost.
TEST(HandOver, WindowListsHandedFilesAsADropAndNoneDuringARun) {
  class Window final : public IRunWindow {
   public:
    void ShowBusy(bool) override {}
    void ShowRowDone(int, const FileOutcome&) override {}
    void KeepRowInView(int) override {}
    void HandlePendingEvents() override {
      if (onPending) onPending();
    }
    void CloseWindow() override {}
    std::function<void()> onPending;
  } window;
  class Silent final : public INotifier {
    void ShowMessage(std::u16string_view) override {}
  } notifier;
  BusyRun run(window);
  MemoryRowStore rows;
  FileList list(rows);
  const auto drop = [&](const Paths& paths) {
    for (const std::u16string& path : paths) {
      if (list.FindFile(path) == kNotListed) list.AddFile(path);
    }
  };

  EXPECT_EQ(TakeHandOver(EncodeHandOver({u"/s/a.srt", u"/s/notes.txt", u"/s/b.smi", u"/s/a.srt"}),
                         run, drop),
            HandOverAnswer::kListed);
  EXPECT_EQ(TakeHandOver("CVLH", run, drop), HandOverAnswer::kMalformed);
  ASSERT_EQ(rows.RowCount(), 2);
  EXPECT_EQ(rows.CellText(0, kColumnName), u"a.srt");
  EXPECT_EQ(rows.CellText(1, kColumnName), u"b.smi");

  testing::MemoryFileSystem fs;
  std::optional<HandOverAnswer> duringRun;
  window.onPending = [&] {
    if (!duringRun) duringRun = TakeHandOver(EncodeHandOver({u"/s/c.srt"}), run, drop);
  };
  run.Convert(rows, notifier, fs, ConvertOptions{});
  EXPECT_EQ(duringRun, HandOverAnswer::kRefused);
  EXPECT_EQ(rows.RowCount(), 2);
}

}  // namespace
}  // namespace carvelin
