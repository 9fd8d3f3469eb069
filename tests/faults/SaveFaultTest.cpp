// What a failed save leaves: a failure status, no partial output, no
// temporary file, an earlier output as it was and the input unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ConvertHelpers.h"
#include "FaultyFileSystem.h"
#include "batch/ConvertRun.h"
#include "batch/StatusText.h"
#include "platform/PathRules.h"
#include "sami/SamiFormat.h"
#include "srt/SrtFormat.h"
#include "support/TempFolder.h"

namespace carvelin::testing {
namespace {

constexpr std::string_view kSrt = "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n\r\n";
// Two classes: KRCC is written first, ENCC second.
constexpr std::string_view kSami =
    "<SYNC Start=1000><P Class=KRCC>\xEC\x95\x88\xEB\x85\x95<P Class=ENCC>Hello\r\n";
constexpr std::string_view kEarlierOutput = "an earlier output";

using Names = std::vector<std::string>;
using Statuses = std::vector<std::u16string>;

// The bytes that a clean conversion of kSami writes for class ENCC.
std::string CleanEnccOutput() {
  TempFolder folder;
  folder.Write("in.smi", kSami);
  // The count is 2 because both classes of kSami are written.
  EXPECT_EQ(
      SamiFormat().convert(PathToText((folder / "in.smi").native()), SystemFileSystem(), {}).count,
      2);
  return folder.Read("in.ENCC.srt").value_or("");
}

// A SubRip file whose output takes several writes.
std::string LargeSrt() {
  // Each cue takes 60 bytes, so 20000 of them make 1.2 million bytes, meant to exceed what goes
  // out in one write.
  std::string text;
  for (int i = 0; i < 20000; ++i)
    text += "7\r\n00:00:01,000 --> 00:00:02,000\r\nA caption line of text\r\n\r\n";
  return text;
}

TEST(SaveFaults, OutputNameTakenByFolder) {
  TempFolder folder;
  folder.Write("in.srt", kSrt);
  folder.Write("in.smi", kSami);
  // The file kept inside each folder shows at the end that the folder was neither replaced nor
  // emptied.
  for (const char* name : {"in.UTF8.srt", "in.KRCC.srt"}) {
    std::filesystem::create_directory(folder / name);
    folder.Write(std::filesystem::path(name) / "keep", kEarlierOutput);
  }

  // Converting directly comes first because the outcome names the failed output and the system
  // error, while the list run below yields only a status text per row.
  const FileOutcome outcome =
      SamiFormat().convert(PathToText((folder / "in.smi").native()), SystemFileSystem(), {});
  EXPECT_EQ(outcome.kind, FileOutcome::Kind::kWriteFailed);
  EXPECT_EQ(outcome.output, PathToText((folder / "in.KRCC.srt").native()));
  EXPECT_EQ(outcome.error.system, std::errc::is_a_directory);
  // This second run meets in.ENCC.srt from the first one. The SAMI row still counts as failed,
  // although one of its two classes can be written.
  EXPECT_EQ(ConvertListed({folder / "in.srt", folder / "in.smi"}),
            (Statuses{std::u16string(kStatusRewriteFailed), std::u16string(kStatusConvertFailed)}));

  // The exact list of names also proves that no temporary file stayed behind after either run.
  EXPECT_EQ(ListFolder(folder.Path()),
            (Names{"in.ENCC.srt", "in.KRCC.srt", "in.UTF8.srt", "in.smi", "in.srt"}));
  EXPECT_EQ(folder.Read("in.UTF8.srt/keep"), kEarlierOutput);
  EXPECT_EQ(folder.Read("in.KRCC.srt/keep"), kEarlierOutput);
  // The class after the blocked one is still written, whole.
  EXPECT_EQ(folder.Read("in.ENCC.srt"), CleanEnccOutput());
  EXPECT_EQ(folder.Read("in.srt"), kSrt);
  EXPECT_EQ(folder.Read("in.smi"), kSami);
}

TEST(SaveFaults, OutputFolderGoneBeforeSave) {
  struct Case {
    const char* name;
    std::string_view bytes;
    std::u16string_view status;
    int creates;  // every class is still tried
  };
  const Case cases[] = {
      {"in.srt", kSrt, kStatusRewriteFailed, 1},
      {"in.smi", kSami, kStatusConvertFailed, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder root;
    const std::filesystem::path folder = root / "subs";
    const std::filesystem::path movedAway = root / "moved";
    std::filesystem::create_directory(folder);
    root.Write(std::filesystem::path("subs") / c.name, c.bytes);

    // The folder leaves its place after the input was read; moving it rather
    // than deleting it keeps the input to compare.
    FaultyFileSystem fs;
    int creates = 0;
    fs.beforeCreate = [&](std::u16string_view) {
      // Only the first create moves the folder. For in.smi the hook runs again for the second
      // class, and another rename would throw because the folder has already left.
      if (creates++ == 0) std::filesystem::rename(folder, movedAway);
    };

    EXPECT_EQ(ConvertListed({folder / c.name}, fs), Statuses{std::u16string(c.status)});
    EXPECT_EQ(creates, c.creates);
    // A save must not bring the missing output folder back.
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(ListFolder(movedAway), Names{c.name});
    EXPECT_EQ(root.Read(std::filesystem::path("moved") / c.name), c.bytes);
  }
}

TEST(SaveFaults, SrtWriteFails) {
  const std::string input = LargeSrt();

  // How many writes a clean rewrite takes.
  int writes = 0;
  {
    // This run sets no fault and only counts the writes, so that the table below can aim at the
    // last one whatever the size of each write.
    TempFolder scratch;
    scratch.Write("in.srt", input);
    FaultyFileSystem counting;
    ASSERT_TRUE(SubRipFormat()
                    .convert(PathToText((scratch / "in.srt").native()), counting, {})
                    .Succeeded());
    writes = counting.writeCalls;
  }
  // With a single write, the first and the last write would be the same case.
  ASSERT_GE(writes, 2) << "the output should take several writes";

  struct Case {
    const char* name;
    int failWriteAt;
    bool failCommit;
  };
  const Case cases[] = {
      {"first write", 1, false},
      {"last of several writes", writes, false},
      {"commit", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    folder.Write("in.srt", input);
    folder.Write("in.UTF8.srt", kEarlierOutput);
    FaultyFileSystem fs;
    fs.failWriteAt = c.failWriteAt;
    fs.failCommit = c.failCommit;

    EXPECT_EQ(ConvertListed({folder / "in.srt"}, fs),
              Statuses{std::u16string(kStatusRewriteFailed)});
    // Proves that the run got as far as the write meant to fail. In the commit case failWriteAt is
    // 0, so this holds trivially.
    EXPECT_GE(fs.writeCalls, c.failWriteAt);
    EXPECT_EQ(ListFolder(folder.Path()), (Names{"in.UTF8.srt", "in.srt"}));
    // The earlier output must survive even when all the new bytes were written and just the commit
    // failed, so nothing may touch the target before the commit.
    EXPECT_EQ(folder.Read("in.UTF8.srt"), kEarlierOutput);
    EXPECT_EQ(folder.Read("in.srt"), input);
  }
}

TEST(SaveFaults, SamiWriteFails) {
  struct Case {
    const char* name;
    int failWriteAt;
    bool failCommit;
    bool enccWritten;
    // The system error of the injected fault, which must reach the outcome unchanged.
    std::errc error;
  };
  // Writes are counted over both files, so failing number 1 hits KRCC alone, and the writes for
  // ENCC get higher numbers. A failing commit hits both classes.
  const Case cases[] = {
      // The first class's file fails; the second is still written.
      {"first class's write", 1, false, true, std::errc::no_space_on_device},
      {"every commit", 0, true, false, std::errc::io_error},
  };
  const std::string clean = CleanEnccOutput();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    folder.Write("in.smi", kSami);
    folder.Write("in.KRCC.srt", kEarlierOutput);
    FaultyFileSystem fs;
    fs.failWriteAt = c.failWriteAt;
    fs.failCommit = c.failCommit;

    const FileOutcome outcome =
        SamiFormat().convert(PathToText((folder / "in.smi").native()), fs, {});
    EXPECT_EQ(outcome.kind, FileOutcome::Kind::kWriteFailed);
    // The first output that failed is named, even when the next failed too.
    EXPECT_EQ(outcome.output, PathToText((folder / "in.KRCC.srt").native()));
    EXPECT_EQ(outcome.error.system, c.error);
    EXPECT_EQ(ListFolder(folder.Path()),
              (c.enccWritten ? Names{"in.ENCC.srt", "in.KRCC.srt", "in.smi"}
                             : Names{"in.KRCC.srt", "in.smi"}));
    EXPECT_EQ(folder.Read("in.KRCC.srt"), kEarlierOutput);
    // An empty optional means that the file does not exist; an output left with no bytes would
    // compare unequal and fail.
    EXPECT_EQ(folder.Read("in.ENCC.srt"),
              c.enccWritten ? std::optional<std::string>(clean) : std::nullopt);
    EXPECT_EQ(folder.Read("in.smi"), kSami);
  }
}

}  // namespace
}  // namespace carvelin::testing
