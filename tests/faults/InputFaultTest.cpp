// Inputs that cannot be read as listed: a file gone, or turned into a folder
// or a named pipe, after it was listed; a file too large to load. Each fails
// with its status and leaves no output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ConvertHelpers.h"
#include "batch/StatusText.h"
#include "platform/PathRules.h"
#include "support/TempFolder.h"
#include "textfile/TextBuffer.h"

namespace carvelin::testing {
namespace {

using Names = std::vector<std::string>;
using Statuses = std::vector<std::u16string>;

constexpr std::string_view kSrt = "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n\r\n";
constexpr std::string_view kSami = "<SYNC Start=1000><P Class=ENCC>Hello\r\n";

const std::u16string kRewriteFailed(kStatusRewriteFailed);
const std::u16string kConvertFailed(kStatusConvertFailed);

TEST(InputFaults, InputGoneOrReplacedAfterListing) {
  TempFolder folder;
  const Names names = {"gone.srt", "gone.smi", "folder.srt", "folder.smi", "pipe.srt", "pipe.smi"};
  std::vector<std::filesystem::path> files;
  for (const std::string& name : names) {
    folder.Write(name, name.ends_with(".srt") ? kSrt : kSami);
    files.push_back(folder / name);
  }
  MemoryRowStore rows;
  ListFiles(rows, files);

  for (const std::string& name : names) std::filesystem::remove(folder / name);
  std::filesystem::create_directory(folder / "folder.srt");
  std::filesystem::create_directory(folder / "folder.smi");
  // A named pipe that no one writes to: reading it would wait forever.
  ASSERT_EQ(mkfifo((folder / "pipe.srt").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((folder / "pipe.smi").c_str(), 0644), 0);

  EXPECT_EQ(ConvertRows(rows), (Statuses{kRewriteFailed, kConvertFailed, kRewriteFailed,
                                         kConvertFailed, kRewriteFailed, kConvertFailed}));
  EXPECT_EQ(ListFolder(folder.Path()), (Names{"folder.smi", "folder.srt", "pipe.smi", "pipe.srt"}));
  EXPECT_TRUE(ListFolder(folder / "folder.srt").empty());
  EXPECT_TRUE(ListFolder(folder / "folder.smi").empty());
}

// Peak memory of this process so far, in KiB.
long PeakMemoryKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(InputFaults, FileOf2GiBRefusedUnread) {
  constexpr std::uint64_t kSize = IFileSystem::kMaxFileSize;
  static_assert(kSize == std::uint64_t{1} << 31);
  TempFolder folder;
  for (const char* name : {"big.srt", "big.smi"}) {
    // A sparse file: 2 GiB long, nearly nothing on disk.
    const int fd = open((folder / name).c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    const int truncated = ftruncate(fd, static_cast<off_t>(kSize));
    close(fd);
    if (truncated != 0) GTEST_SKIP() << "this file system refuses a 2 GiB sparse file";
  }
  const long peakBefore = PeakMemoryKiB();

  FileBytes bytes;
  EXPECT_EQ(SystemFileSystem().ReadAll(PathToText((folder / "big.srt").native()), bytes).kind,
            FileError::Kind::kTooLarge);
  EXPECT_EQ(bytes.size(), 0u);
  CTextBuffer buffer;
  EXPECT_EQ(buffer.Load(PathToText((folder / "big.smi").native())), 0);
  EXPECT_EQ(buffer.m_pszText, nullptr);
  EXPECT_EQ(ConvertListed({folder / "big.srt", folder / "big.smi"}),
            (Statuses{kRewriteFailed, kConvertFailed}));

  // Reading either file whole would have raised the peak by 2 GiB.
  EXPECT_LT(PeakMemoryKiB() - peakBefore, 256 * 1024);
  EXPECT_EQ(ListFolder(folder.Path()), (Names{"big.smi", "big.srt"}));
  EXPECT_EQ(std::filesystem::file_size(folder / "big.srt"), kSize);
  EXPECT_EQ(std::filesystem::file_size(folder / "big.smi"), kSize);
}

}  // namespace
}  // namespace carvelin::testing
