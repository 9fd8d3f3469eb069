// The output choices through carvelin-cli, compared byte for byte with the
// test data: each folder of tests/data/choices holds args (the options, one
// argument a line), in/ (the inputs), out/ (exactly the files the run
// writes beside them) and expected.out and expected.err (what it prints).
// Each case is run over the folder with -r, and also with -j, -o and -n,
// and a second time over its own outputs; every WebVTT output is read by a
// real WebVTT parser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliFixtures.h"
#include "cli/CliMain.h"
#include "platform/PathRules.h"
#include "srt/SrtRewriter.h"
#include "support/MemoryFileSystem.h"
#include "support/TempFolder.h"
#include "textfile/TextBuffer.h"

namespace carvelin {
namespace {

namespace fs = std::filesystem;

using testing::CliResult;
using Files = std::map<std::string, std::string>;

const fs::path kDataDir = fs::path(CARVELIN_TEST_DATA_DIR) / "choices";

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return {std::istreambuf_iterator<char>(in), {}};
}

// The files of folder by name, each under prefix.
Files ReadFolder(const fs::path& folder, const std::string& prefix = "") {
  Files files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    files[prefix + entry.path().filename().string()] = ReadBytes(entry.path());
  }
  return files;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Cases() {
  std::vector<std::string> cases;
  for (const fs::directory_entry& entry : fs::directory_iterator(kDataDir)) {
    cases.push_back(entry.path().filename().string());
  }
  std::sort(cases.begin(), cases.end());
  return cases;
}

struct CliRun {
  CliResult result;
  Files written;  // the files the run added, by name
};

// carvelin-cli run in-process over files, with args then more.
CliRun RunOver(const Files& files, const std::vector<std::string>& args,
               const std::vector<std::string>& more) {
  testing::MemoryFileSystem memory;
  for (const auto& [name, bytes] : files) memory.Put(name, bytes);
  std::vector<std::u16string> argv;
  // The arguments are ASCII: their UTF-8 is every system's spelling.
  const auto text = [](const std::string& arg) {
    return CTextBuffer::DecodeUtf8(reinterpret_cast<const std::uint8_t*>(arg.data()), arg.size());
  };
  for (const std::string& arg : args) argv.push_back(text(arg));
  for (const std::string& arg : more) argv.push_back(text(arg));
  std::ostringstream out;
  std::ostringstream err;
  CliRun run;
  run.result.status = RunCli(argv, out, err, memory);
  run.result.out = out.str();
  run.result.err = err.str();
  for (const auto& [name, bytes] : memory.Files()) {
    if (files.count(name) == 0) run.written[name] = bytes;
  }
  return run;
}

Files Prefixed(const Files& files, const std::string& prefix) {
  Files out;
  for (const auto& [name, bytes] : files) out[prefix + name] = bytes;
  return out;
}

class ChoicesGolden : public ::testing::TestWithParam<std::string> {};

TEST_P(ChoicesGolden, WritesTheExpectedFilesWithEveryWayOfRunning) {
  const fs::path folder = kDataDir / GetParam();
  const std::vector<std::string> args = Lines(ReadBytes(folder / "args"));
  const Files inputs = ReadFolder(folder / "in", "in/");
  const Files expected = ReadFolder(folder / "out", "in/");
  const std::string expectedOut = ReadBytes(folder / "expected.out");
  const std::string expectedErr = ReadBytes(folder / "expected.err");
  const int expectedStatus = expectedErr.empty() ? kExitSuccess : kExitFailure;

  const CliRun run = RunOver(inputs, args, {"-r", "in/"});
  EXPECT_EQ(run.result.out, expectedOut);
  EXPECT_EQ(run.result.err, expectedErr);
  EXPECT_EQ(run.result.status, expectedStatus);
  EXPECT_EQ(run.written, expected);

  SCOPED_TRACE("-j4");
  const CliRun jobs = RunOver(inputs, args, {"-j4", "-r", "in/"});
  EXPECT_EQ(jobs.result.out, expectedOut);
  EXPECT_EQ(jobs.written, expected);

  SCOPED_TRACE("-o");
  const CliRun placed = RunOver(inputs, args, {"-r", "-o", "placed/", "in/"});
  EXPECT_EQ(placed.written, Prefixed(ReadFolder(folder / "out"), "placed/"));

  // The dry run names every output written, and writes none.
  SCOPED_TRACE("-n");
  const CliRun dry = RunOver(inputs, args, {"-n", "-r", "in/"});
  EXPECT_EQ(dry.written, Files());
  std::set<std::string> named;
  for (const std::string& line : Lines(dry.result.out))
    named.insert(line.substr(line.find('\t') + 1));
  for (const auto& [name, bytes] : expected) EXPECT_EQ(named.count(name), 1u) << name;

  // Run again over its own outputs: they are not taken for inputs, and the
  // outputs come out the same (a file already holding them is ours).
  SCOPED_TRACE("again");
  Files both = inputs;
  both.insert(expected.begin(), expected.end());
  const CliRun again = RunOver(both, args, {"-r", "in/"});
  EXPECT_EQ(again.result.out, expectedOut);
  EXPECT_EQ(again.written, Files());
}

INSTANTIATE_TEST_SUITE_P(Cases, ChoicesGolden, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           std::string name = param.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// A merged or WebVTT name is one users give their own files: such a file
// that is not this conversion's output is left as it is and the file
// fails, in every encoding, unless --replace is given.
TEST(ChoicesGolden, AFileNotOursAtAChosenNameIsReplacedOnlyWhenAsked) {
  const fs::path folder = kDataDir / "all";
  const Files inputs = ReadFolder(folder / "in", "in/");
  for (const std::string encoding : {"--encoding=utf8", "--encoding=utf8-bom"}) {
    SCOPED_TRACE(encoding);
    Files mine = inputs;
    mine["in/movie.vtt"] = "WEBVTT\r\n\r\nmy own\r\n";
    const std::vector<std::string> args = {"--format=vtt", encoding};
    const CliRun refused = RunOver(mine, args, {"in/movie.srt", "in/bilingual.smi"});
    EXPECT_EQ(refused.result.status, kExitFailure);
    EXPECT_EQ(refused.written.count("in/movie.vtt"), 0u);
    EXPECT_NE(refused.result.err.find("in/movie.vtt exists and is not this conversion's output"),
              std::string::npos);
    EXPECT_EQ(refused.written.count("in/bilingual.KRCC.vtt"), 1u);
    const CliRun replaced =
        RunOver(mine, {"--format=vtt", encoding, "--replace"}, {"in/movie.srt"});
    EXPECT_EQ(replaced.result.status, kExitSuccess);
    EXPECT_EQ(replaced.result.err, "");
  }
}

// What CP949 writes reads back as the text UTF-8 writes: the rewrite of
// each gives the same file.
TEST(ChoicesGolden, Cp949OutputsReadBackAsTheirUtf8Twins) {
  for (const std::string name : {"bilingual.KRCC.srt", "bilingual.ENCC.srt", "movie.UTF8.srt"}) {
    SCOPED_TRACE(name);
    testing::TempFolder folder;
    const fs::path cp949 = folder.Write("cp949.srt", ReadBytes(kDataDir / "cp949/out" / name));
    const fs::path utf8 = folder.Write("utf8.srt", ReadBytes(kDataDir / "utf8/out" / name));
    CSrtRewriter rewriter;
    ASSERT_EQ(rewriter.Rewrite(PathToText(cp949.native())), 1);
    ASSERT_EQ(rewriter.Rewrite(PathToText(utf8.native())), 1);
    EXPECT_EQ(folder.Read("cp949.UTF8.srt"), folder.Read("utf8.UTF8.srt"));
  }
}

// ffprobe reads every WebVTT output with ffmpeg's WebVTT demuxer and lists
// as many cues as the file numbers, without a word on standard error.
TEST(ChoicesGolden, EveryWebVttOutputIsReadByARealParser) {
#ifndef CARVELIN_FFPROBE
  GTEST_SKIP() << "ffprobe (ffmpeg) is not installed: scripts/install-deps --with-compare";
#else
  testing::TempFolder scratch;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kDataDir)) {
    if (entry.path().extension() != ".vtt") continue;
    SCOPED_TRACE(entry.path().string());
    const std::string text = ReadBytes(entry.path());
    std::size_t cues = 0;
    for (std::size_t at = text.find("-->"); at != std::string::npos;
         at = text.find("-->", at + 3)) {
      ++cues;
    }
    const std::string command = std::string(CARVELIN_FFPROBE) +
                                " -v error -f webvtt -show_entries packet=pts -of csv=p=0 '" +
                                entry.path().string() + "' >'" + (scratch.Path() / "out").string() +
                                "' 2>'" + (scratch.Path() / "err").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadBytes(scratch.Path() / "err"), "");
    EXPECT_EQ(Lines(ReadBytes(scratch.Path() / "out")).size(), cues);
  }
#endif
}

}  // namespace
}  // namespace carvelin
