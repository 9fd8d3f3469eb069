// Whole rewrites on real files, compared byte for byte with the expected
// outputs in the test data: <case>.srt must become exactly <case>.UTF8.srt;
// a case named nocue-... must give 0 and write nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/PathRules.h"
#include "srt/ObservedFileSystem.h"
#include "srt/SrtRewriter.h"
#include "support/TempFolder.h"

namespace carvelin {
namespace {

namespace fs = std::filesystem;

// Rewrites copies of stored subtitle files in a temporary folder and compares the results with
// stored outputs, so the data folder itself is only read. GoldenCases lists the inputs to make one
// test per file, and TestName gives each a name. The parameterized test pairs an input with its
// output by suffix and takes from the name prefix whether any output is due. The encodings test
// works from a subfolder, where several inputs share one expected file.
const fs::path kDataDir = fs::path(CARVELIN_TEST_DATA_DIR) / "srt";
constexpr std::string_view kInputSuffix = ".srt";
constexpr std::string_view kExpectedSuffix = ".UTF8.srt";
constexpr std::string_view kNoCuePrefix = "nocue-";

std::optional<std::string> ReadBytes(const fs::path& path) {
  // Binary mode keeps CR LF as two bytes on Windows too; text mode would hide a wrong line end.
  std::ifstream in(path, std::ios::binary);
  // A missing file stays distinct from an empty one, which the check on nocue cases relies on.
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The case names: every input in the data folder, without its ".srt".
std::vector<std::string> GoldenCases() {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(kDataDir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // An expected output also ends in ".srt", so without the second suffix check "a.UTF8.srt"
    // would become a case of its own.
    if (!it->is_regular_file() || !name.ends_with(kInputSuffix) ||
        name.ends_with(kExpectedSuffix)) {
      continue;
    }
    names.push_back(name.substr(0, name.size() - kInputSuffix.size()));
  }
  // Directory order is unspecified; sorting keeps the order of the tests stable.
  std::sort(names.begin(), names.end());
  return names;
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  // GoogleTest accepts only letters, digits and underscores in these names, so the hyphen of
  // "nocue-" has to go. Two cases that differ only in "-" against "_" would clash.
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

class SrtGolden : public ::testing::TestWithParam<std::string> {};

TEST_P(SrtGolden, RewritesToTheExpectedBytes) {
  const std::string inputName = GetParam() + std::string(kInputSuffix);
  const std::string outputName = GetParam() + std::string(kExpectedSuffix);
  const bool noCue = GetParam().starts_with(kNoCuePrefix);
  const std::optional<std::string> input = ReadBytes(kDataDir / inputName);
  const std::optional<std::string> expected = ReadBytes(kDataDir / outputName);
  ASSERT_TRUE(input.has_value());
  // Stops on inconsistent test data: a forgotten expected file, or one stored for a nocue case.
  ASSERT_EQ(expected.has_value(), !noCue)
      << "a case has an expected output exactly when it has cues";

  testing::TempFolder folder;
  const fs::path path = folder.Write(inputName, *input);
  testing::ObservedFileSystem fileSystem;
  CSrtRewriter rewriter;
  EXPECT_EQ(rewriter.Rewrite(PathToText(path.native()), fileSystem), noCue ? 0 : 1);

  EXPECT_EQ(folder.Read(inputName), input);
  if (noCue) {
    // The count shows that no output was even started, which the listing alone could not tell from
    // one started and then removed.
    EXPECT_EQ(fileSystem.outputsStarted, 0);
    EXPECT_EQ(testing::ListFolder(folder.Path()), std::vector<std::string>{inputName});
  } else {
    EXPECT_EQ(folder.Read(outputName), expected);
    // The listing is sorted by byte, and "U" comes before "s", so the output precedes the input.
    EXPECT_EQ(testing::ListFolder(folder.Path()),
              (std::vector<std::string>{outputName, inputName}));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SrtGolden, ::testing::ValuesIn(GoldenCases()), TestName);

// The same cues in each encoding the loader reads, with each kind of line
// end, come out as one and the same file.
TEST(SrtEncodings, EveryEncodingGivesTheSameOutput) {
  // GoldenCases does not descend into subfolders, so these files do not become cases there.
  const fs::path dir = kDataDir / "encodings";
  const std::optional<std::string> expected = ReadBytes(dir / "expected.UTF8.srt");
  ASSERT_TRUE(expected.has_value());
  for (const std::string name : {"utf8", "utf8-bom", "utf16le-lf", "utf16be-bom", "cp949-cr"}) {
    SCOPED_TRACE(name);
    const std::optional<std::string> input = ReadBytes(dir / (name + ".srt"));
    ASSERT_TRUE(input.has_value());
    testing::TempFolder folder;
    const fs::path path = folder.Write(name + ".srt", *input);
    CSrtRewriter rewriter;
    EXPECT_EQ(rewriter.Rewrite(PathToText(path.native())), 1);
    EXPECT_EQ(folder.Read(name + ".UTF8.srt"), expected);
  }
}

}  // namespace
}  // namespace carvelin
