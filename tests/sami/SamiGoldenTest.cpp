// Whole conversions of real files, compared byte for byte with the
// expected outputs in the test data: <case>.smi must give exactly the files
// <case>.<CLASS>.srt beside it, and nothing else; a case named noclass-...
// must give 0 and write nothing. The cases of the folder lang-names are
// converted with their outputs named after the classes' languages. The
// same captions in each encoding the loader reads come out as the same
// files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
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

const fs::path kDataDir = fs::path(CARVELIN_TEST_DATA_DIR) / "sami";
constexpr std::string_view kInputSuffix = ".smi";
constexpr std::string_view kOutputSuffix = ".srt";
constexpr std::string_view kNoClassPrefix = "noclass-";
constexpr std::string_view kLanguageNamesFolder = "lang-names/";

std::optional<std::string> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names of the regular files in folder, sorted.
std::vector<std::string> FileNames(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file()) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The cases as "<case>" or "lang-names/<case>".
std::vector<std::string> GoldenCases() {
  std::vector<std::string> cases;
  for (const std::string_view folder : {std::string_view(), kLanguageNamesFolder}) {
    for (const std::string& name : FileNames(kDataDir / folder)) {
      if (name.ends_with(kInputSuffix)) {
        cases.push_back(std::string(folder) + name.substr(0, name.size() - kInputSuffix.size()));
      }
    }
  }
  return cases;
}

// The expected outputs of a case: <case>.<CLASS>.srt beside its input, the
// class possibly empty. Case names hold no dot, so no case takes another's
// outputs.
std::vector<std::string> ExpectedOutputs(const fs::path& folder, const std::string& name) {
  std::vector<std::string> outputs;
  for (const std::string& file : FileNames(folder)) {
    if (file.starts_with(name + ".") && file.ends_with(kOutputSuffix)) outputs.push_back(file);
  }
  return outputs;
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  std::replace_if(
      name.begin(), name.end(), [](char c) { return c == '-' || c == '/'; }, '_');
  return name;
}

class SamiGolden : public ::testing::TestWithParam<std::string> {};

TEST_P(SamiGolden, ConvertsToTheExpectedFiles) {
  const fs::path casePath = kDataDir / GetParam();
  const fs::path dataFolder = casePath.parent_path();
  const std::string name = casePath.filename().string();
  const std::string inputName = name + std::string(kInputSuffix);
  const std::optional<std::string> input = ReadBytes(dataFolder / inputName);
  ASSERT_TRUE(input.has_value());
  const std::vector<std::string> expected = ExpectedOutputs(dataFolder, name);
  const bool noClass = name.starts_with(kNoClassPrefix);
  ASSERT_EQ(expected.empty(), noClass) << "a case has expected outputs exactly when it has classes";

  testing::TempFolder folder;
  const fs::path path = folder.Write(inputName, *input);
  const OutputChoices options{.languageNames = GetParam().starts_with(kLanguageNamesFolder)};
  CSamiConverter converter;
  EXPECT_EQ(converter.Convert(PathToText(path.native()), SystemFileSystem(), options),
            static_cast<int>(expected.size()));

  std::vector<std::string> names = expected;
  names.push_back(inputName);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(FileNames(folder.Path()), names);
  EXPECT_EQ(folder.Read(inputName), input);
  for (const std::string& output : expected) {
    SCOPED_TRACE(output);
    EXPECT_EQ(folder.Read(output), ReadBytes(dataFolder / output));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SamiGolden, ::testing::ValuesIn(GoldenCases()), TestName);

TEST(SamiEncodings, EveryEncodingGivesTheSameOutputs) {
  const fs::path dir = kDataDir / "encodings";
  for (const std::string name : {"cp949", "utf16le", "utf8"}) {
    SCOPED_TRACE(name);
    const std::optional<std::string> input = ReadBytes(dir / (name + ".smi"));
    ASSERT_TRUE(input.has_value());
    testing::TempFolder folder;
    const fs::path path = folder.Write(name + ".smi", *input);
    CSamiConverter converter;
    EXPECT_EQ(converter.Convert(PathToText(path.native())), 2);
    for (const std::string cls : {"KRCC", "ENCC"}) {
      const std::string output = name + "." + cls + ".srt";
      EXPECT_EQ(folder.Read(output), ReadBytes(dir / ("expected." + cls + ".srt"))) << output;
    }
  }
}

// The files declare KRCC Korean and ENCC English: named after their
// languages, the outputs are the same files.
TEST(SamiEncodings, LanguageNamesGiveTheSameFilesUnderLanguageCodes) {
  const fs::path dir = kDataDir / "encodings";
  for (const std::string name : {"cp949", "utf16le"}) {
    SCOPED_TRACE(name);
    const std::optional<std::string> input = ReadBytes(dir / (name + ".smi"));
    ASSERT_TRUE(input.has_value());
    testing::TempFolder folder;
    const fs::path path = folder.Write(name + ".smi", *input);
    CSamiConverter converter;
    EXPECT_EQ(
        converter.Convert(PathToText(path.native()), SystemFileSystem(), {.languageNames = true}),
        2);
    EXPECT_EQ(FileNames(folder.Path()),
              (std::vector<std::string>{name + ".en.srt", name + ".ko.srt", name + ".smi"}));
    EXPECT_EQ(folder.Read(name + ".ko.srt"), ReadBytes(dir / "expected.KRCC.srt"));
    EXPECT_EQ(folder.Read(name + ".en.srt"), ReadBytes(dir / "expected.ENCC.srt"));
  }
}

// The folder of real files: CARVELIN_SAMPLE_DIR in the environment, else
// the one the build found beside the project, else none.
std::string SampleDir() {
  if (const char* dir = std::getenv("CARVELIN_SAMPLE_DIR"); dir != nullptr && *dir != '\0') {
    return dir;
  }
#if defined(CARVELIN_SAMPLE_DIR)
  return CARVELIN_SAMPLE_DIR;
#else
  return {};
#endif
}

// Real files from elsewhere: no expected outputs, only what every output
// must be.
TEST(SamiSamples, OutputsAreWellFormed) {
  const std::string dir = SampleDir();
  if (dir.empty() || !fs::is_directory(dir)) {
    GTEST_SKIP() << "no folder of sample files: none at ../shared/samples beside the project "
                    "when it was configured, and CARVELIN_SAMPLE_DIR names none"
                 << (dir.empty() ? std::string() : " (" + dir + " is not a folder)");
  }
  for (const std::string& name : FileNames(dir)) {
    if (!name.ends_with(kInputSuffix)) continue;
    SCOPED_TRACE(name);
    const std::optional<std::string> input = ReadBytes(fs::path(dir) / name);
    ASSERT_TRUE(input.has_value());
    testing::TempFolder folder;
    const fs::path path = folder.Write(name, *input);
    CSamiConverter converter;
    const int result = converter.Convert(PathToText(path.native()));
    EXPECT_GE(result, 0);
    const std::vector<std::string> files = FileNames(folder.Path());
    EXPECT_EQ(files.size(), static_cast<std::size_t>(std::max(result, 0)) + 1);
    for (const std::string& file : files) {
      if (file == name) continue;
      const std::string bytes = folder.Read(file).value_or("");
      EXPECT_TRUE(bytes.starts_with("\xEF\xBB\xBF")) << file;
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
          EXPECT_EQ(bytes.substr(i + 1, 1), "\n") << file << " at " << i;
        } else if (bytes[i] == '\n') {
          EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << file << " at " << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace carvelin
