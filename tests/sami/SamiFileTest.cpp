// Conversions on the real disk where a name is awkward: a name that is not
// valid UTF-8, an output name taken by a folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/PathRules.h"
#include "sami/SamiConverter.h"
#include "sami/SamiTestSupport.h"
#include "support/TempFolder.h"

namespace carvelin {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kInput = "<SYNC Start=1000><P Class=KRCC>안녕<P Class=ENCC>Hello\r\n";
const std::string kKorean = testing::SrtFile({"1", "00:00:01,000 --> 00:00:11,000", "안녕", ""});
const std::string kEnglish = testing::SrtFile({"1", "00:00:01,000 --> 00:00:11,000", "Hello", ""});

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

#if !defined(_WIN32)
// POSIX names are bytes; Windows names are UTF-16 and cannot be invalid UTF-8.
TEST(SamiFiles, NameThatIsNotUtf8KeepsItsBytes) {
  testing::TempFolder folder;
  const fs::path input = folder.Write("caf\xE9.smi", kInput);
  CSamiConverter converter;
  EXPECT_EQ(converter.Convert(PathToText(input.native())), 2);
  EXPECT_EQ(folder.Read("caf\xE9.KRCC.srt"), kKorean);
  EXPECT_EQ(folder.Read("caf\xE9.ENCC.srt"), kEnglish);
  EXPECT_EQ(Names(folder.Path()),
            (std::vector<std::string>{"caf\xE9.ENCC.srt", "caf\xE9.KRCC.srt", "caf\xE9.smi"}));
}
#endif

TEST(SamiFiles, OutputNameTakenByAFolderGivesMinusTwo) {
  testing::TempFolder folder;
  const fs::path input = folder.Write("movie.smi", kInput);
  fs::create_directory(folder / "movie.KRCC.srt");
  CSamiConverter converter;
  EXPECT_EQ(converter.Convert(PathToText(input.native())), -2);
  // The other class is still written; the folder is left as it was.
  EXPECT_EQ(folder.Read("movie.ENCC.srt"), kEnglish);
  EXPECT_TRUE(Names(folder / "movie.KRCC.srt").empty());
  EXPECT_EQ(Names(folder.Path()),
            (std::vector<std::string>{"movie.ENCC.srt", "movie.KRCC.srt", "movie.smi"}));
}

TEST(SamiFiles, MissingFileOrFolderGivesMinusOne) {
  testing::TempFolder folder;
  fs::create_directory(folder / "folder.smi");
  CSamiConverter converter;
  EXPECT_EQ(converter.Convert(PathToText((folder / "missing.smi").native())), -1);
  EXPECT_EQ(converter.Convert(PathToText((folder / "folder.smi").native())), -1);
  EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"folder.smi"});
}

}  // namespace
}  // namespace carvelin
