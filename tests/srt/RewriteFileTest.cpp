// Rewrites whose input or output cannot be had: the result is 0, nothing is
// left behind, and an earlier output stays as it was. Also the output name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/PathRules.h"
#include "srt/ObservedFileSystem.h"
#include "srt/SrtRewriter.h"
#include "support/MemoryFileSystem.h"
#include "support/TempFolder.h"

namespace carvelin {
namespace {

namespace fs = std::filesystem;

// Makes rewrites fail at each stage, from reading the input to committing the output, and checks
// both the result and what is left afterwards. Tests on the real disk use a TempFolder, some
// through ObservedFileSystem to count outputs or to interfere just before one starts.
// MemoryFileSystem supplies the failures that are hard to cause on a disk, such as a full device.
// The same one-cue input and its expected output serve throughout, and the last test checks
// OutputPath alone, without files.
constexpr std::string_view kInput = "1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\n";
// Differs from the input by the byte-order mark in front and the blank line that closes the cue.
constexpr std::string_view kOutput =
    "\xEF\xBB\xBF"
    "1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\n\r\n";

TEST(SrtRewrite, InputThatIsNoFileGivesZeroAndWritesNothing) {
  struct Case {
    const char* name;
    bool makeFolder;  // clip.srt is a folder; otherwise it is missing
  };
  for (const Case c : {Case{"missing file", false}, Case{"folder named like the input", true}}) {
    SCOPED_TRACE(c.name);
    testing::TempFolder folder;
    // The name then exists but cannot be read as a file, which must count the same as a missing
    // input.
    if (c.makeFolder) fs::create_directory(folder / "clip.srt");
    // Taken before the rewrite, so one comparison serves both rows: an empty folder, or one
    // holding only the folder clip.srt.
    const std::vector<std::string> before = testing::ListFolder(folder.Path());
    testing::ObservedFileSystem fileSystem;
    CSrtRewriter rewriter;
    EXPECT_EQ(rewriter.Rewrite(PathToText((folder / "clip.srt").native()), fileSystem), 0);
    EXPECT_EQ(fileSystem.outputsStarted, 0);
    EXPECT_EQ(testing::ListFolder(folder.Path()), before);
  }
}

TEST(SrtRewrite, ReplacesAnEarlierOutput) {
  testing::TempFolder folder;
  const fs::path input = folder.Write("clip.srt", kInput);
  // At 47 bytes this is longer than the 42 of the new output, so writing over it without cutting
  // it off would leave 5 old bytes at the end.
  folder.Write("clip.UTF8.srt", "an earlier, longer output that must go entirely");
  CSrtRewriter rewriter;
  EXPECT_EQ(rewriter.Rewrite(PathToText(input.native())), 1);
  EXPECT_EQ(folder.Read("clip.UTF8.srt"), kOutput);
  EXPECT_EQ(testing::ListFolder(folder.Path()),
            (std::vector<std::string>{"clip.UTF8.srt", "clip.srt"}));
}

TEST(SrtRewrite, OutputNameTakenByAFolderGivesZeroAndLeavesNoFile) {
  testing::TempFolder folder;
  const fs::path input = folder.Write("clip.srt", kInput);
  fs::create_directory(folder / "clip.UTF8.srt");
  CSrtRewriter rewriter;
  EXPECT_EQ(rewriter.Rewrite(PathToText(input.native())), 0);
  // Also shows that no temporary file stays beside the input; the next check looks inside the
  // folder that holds the name.
  EXPECT_EQ(testing::ListFolder(folder.Path()),
            (std::vector<std::string>{"clip.UTF8.srt", "clip.srt"}));
  EXPECT_TRUE(testing::ListFolder(folder / "clip.UTF8.srt").empty());
  EXPECT_EQ(folder.Read("clip.srt"), kInput);
}

TEST(SrtRewrite, FolderGoneBeforeTheOutputGivesZero) {
  testing::TempFolder folder;
  const fs::path sub = folder / "sub";
  fs::create_directory(sub);
  const fs::path input = folder.Write("sub/clip.srt", kInput);
  testing::ObservedFileSystem fileSystem;
  // Runs inside CreateReplacing, before the call reaches the disk, so the folder vanishes between
  // reading the input and starting the output.
  fileSystem.beforeCreate = [&](std::u16string_view) { fs::remove_all(sub); };
  CSrtRewriter rewriter;
  EXPECT_EQ(rewriter.Rewrite(PathToText(input.native()), fileSystem), 0);
  // A count of 1 proves that the input was read and the failure came at the output; a failed read
  // would also return 0.
  EXPECT_EQ(fileSystem.outputsStarted, 1);
  // The rewrite must not bring the missing folder back.
  EXPECT_FALSE(fs::exists(sub));
}

TEST(SrtRewrite, FailedWriteGivesZeroAndKeepsTheEarlierOutput) {
  // Each row switches on one failure. A failWriteAt of 1 fails the first write, and 0 leaves
  // writes alone.
  struct Case {
    const char* name;
    bool failCreate;
    int failWriteAt;
    bool failCommit;
    std::errc error;
  };
  const Case cases[] = {
      {"output cannot be started", true, 0, false, std::errc::permission_denied},
      {"write fails", false, 1, false, std::errc::no_space_on_device},
      {"commit fails", false, 0, true, std::errc::io_error},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::MemoryFileSystem fileSystem;
    fileSystem.Put("/m/clip.srt", std::string(kInput));
    fileSystem.Put("/m/clip.UTF8.srt", "earlier");
    fileSystem.failCreate = c.failCreate;
    fileSystem.failWriteAt = c.failWriteAt;
    fileSystem.failCommit = c.failCommit;
    CSrtRewriter rewriter;
    EXPECT_EQ(rewriter.Rewrite(u"/m/clip.srt", fileSystem), 0);
    // The Rewrite above has already counted its writes. Counting from 0 again lets a failWriteAt
    // of 1 hit the first write of the second run too.
    fileSystem.writeCalls = 0;
    // Rewrite reports just 0 for a failure; RewriteFile tells what failed, for which output and
    // with which system error.
    const FileOutcome outcome = rewriter.RewriteFile(u"/m/clip.srt", fileSystem);
    EXPECT_EQ(outcome.kind, FileOutcome::Kind::kWriteFailed);
    EXPECT_EQ(outcome.output, u"/m/clip.UTF8.srt");
    EXPECT_EQ(outcome.error.kind, FileError::Kind::kCannotWrite);
    // All three rows share the kind kCannotWrite, so the system error is what tells them apart.
    EXPECT_EQ(outcome.error.system, c.error);
    EXPECT_EQ(fileSystem.Get("/m/clip.UTF8.srt"), "earlier");
    EXPECT_EQ(fileSystem.Get("/m/clip.srt"), kInput);
    // The input and the earlier output, and no half-written third file.
    EXPECT_EQ(fileSystem.Files().size(), 2U);
  }
}

#if !defined(_WIN32)
// POSIX names are bytes; Windows names are UTF-16 and cannot be invalid UTF-8.
// A name that is not valid UTF-8 is opened, and its output named, by the
// name's own bytes.
TEST(SrtRewrite, NameThatIsNotUtf8KeepsItsBytes) {
  // The byte E9 opens a three-byte sequence in UTF-8, but a "." follows it, so the name is
  // invalid.
  testing::TempFolder folder;
  const fs::path input = folder.Write("caf\xE9.srt", kInput);
  CSrtRewriter rewriter;
  EXPECT_EQ(rewriter.Rewrite(PathToText(input.native())), 1);
  EXPECT_EQ(folder.Read("caf\xE9.UTF8.srt"), kOutput);
  EXPECT_EQ(testing::ListFolder(folder.Path()),
            (std::vector<std::string>{"caf\xE9.UTF8.srt", "caf\xE9.srt"}));
}
#endif

TEST(SrtOutputPath, ReplacesAFinalSrtOfAnyCaseOrAppends) {
  struct Case {
    std::u16string_view path;
    std::u16string_view expected;
  };
  // Only a final ".srt" with its dot is replaced: "moviesrt" and the folder "/v.srt/" do not
  // count, so the suffix is appended. A name already ending in ".UTF8.srt" gets a second UTF8. The
  // last row holds a lone surrogate half, which must pass through unchanged.
  const Case cases[] = {
      {u"/v/clip.srt", u"/v/clip.UTF8.srt"},
      {u"/v/Movie.SRT", u"/v/Movie.UTF8.srt"},
      {u"/v/Movie.sRt", u"/v/Movie.UTF8.srt"},
      {u"/v/x.UTF8.srt", u"/v/x.UTF8.UTF8.srt"},
      {u"/v/moviesrt", u"/v/moviesrt.UTF8.srt"},
      {u"/v.srt/clip", u"/v.srt/clip.UTF8.srt"},
      {u".srt", u".UTF8.srt"},
      {u"srt", u"srt.UTF8.srt"},
      {u"", u".UTF8.srt"},
      {u"caf\xDCE9.srt", u"caf\xDCE9.UTF8.srt"},
  };
  for (const auto& c : cases) {
    const std::u16string output = CSrtRewriter::OutputPath(c.path);
    EXPECT_EQ(output, c.expected);
    // An output path equal to the input would make the rewrite replace its own source.
    EXPECT_NE(output, c.path);
  }
}

}  // namespace
}  // namespace carvelin
