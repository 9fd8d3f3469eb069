// Whole files retimed by carvelin-cli, compared byte for byte with the
// expected outputs in tests/data/timing (each input's output of the same
// name): a shift that takes cues before the start, and frame-rate changes
// on a SAMI and a SubRip file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliMain.h"
#include "platform/PathRules.h"
#include "support/TempFolder.h"
#include "textfile/TextBuffer.h"

namespace carvelin {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(CARVELIN_TEST_DATA_DIR) / "timing";

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct GoldenCase {
  fs::path input;
  std::vector<std::string> options;
  std::string output;    // the output's name
  std::string expected;  // its expected bytes' file in kData
};

TEST(CliTimingGolden, RetimesToTheExpectedBytes) {
  const GoldenCase cases[] = {
      {kData / "shift-earlier.srt",
       {"--shift=-1.5"},
       "shift-earlier.UTF8.srt",
       "shift-earlier.UTF8.srt"},
      // Every class moves alike; the last caption's ten seconds are scaled.
      {kData / "pal-release.smi",
       {"--fps=25:23.976", "--lang-names"},
       "pal-release.ko.srt",
       "pal-release.ko.srt"},
      {kData / "pal-release.smi",
       {"--fps=25:23.976", "--lang-names"},
       "pal-release.en.srt",
       "pal-release.en.srt"},
      {kData / "film-release.srt",
       {"--fps", "23.976:25", "--shift", "+0:01"},
       "film-release.UTF8.srt",
       "film-release.UTF8.srt"},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.expected);
    testing::TempFolder folder;
    const fs::path input = folder.Write(c.input.filename().string(), ReadBytes(c.input));
    std::vector<std::u16string> args;
    for (const std::string& option : c.options) {
      args.push_back(CTextBuffer::DecodeUtf8(reinterpret_cast<const std::uint8_t*>(option.data()),
                                             option.size()));
    }
    args.push_back(PathToText(input.native()));
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCli(args, out, err, SystemFileSystem()), kExitSuccess) << err.str();
    EXPECT_EQ(folder.Read(c.output), ReadBytes(kData / c.expected));
  }
}

}  // namespace
}  // namespace carvelin
