// carvelin-cli moving caption times: --shift and --fps on SubRip and SAMI
// inputs, and --sync-to on generated film-length pairs whose true timing
// is known.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliFixtures.h"
#include "cli/CliMain.h"
#include "platform/PathRules.h"
#include "srt/SrtCues.h"
#include "support/MemoryFileSystem.h"
#include "textfile/TextBuffer.h"
#include "timing/FilmTimings.h"

namespace carvelin {
namespace {

using testing::CliResult;
using testing::MemoryFileSystem;
using timing::TimeSpan;

CliResult RunCliWith(const std::vector<std::string>& args, IFileSystem& fs) {
  std::vector<std::u16string> argv;
  for (const std::string& arg : args) {
    argv.push_back(
        CTextBuffer::DecodeUtf8(reinterpret_cast<const std::uint8_t*>(arg.data()), arg.size()));
  }
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunCli(argv, out, err, fs);
  return {status, out.str(), err.str()};
}

constexpr char kBom[] = "\xEF\xBB\xBF";

// Three cues: one with position coordinates after its end time, one spelt
// with a minute field beyond its range, one near the start.
constexpr char kSrt[] =
    "1\r\n00:00:00,400 --> 00:00:01,000\r\nEarly\r\n\r\n"
    "2\r\n00:00:02,000 --> 00:00:03,500 X1:100 X2:200 Y1:10 Y2:20\r\nPlaced\r\n\r\n"
    "3\r\n00:99:00,000 --> 00:99:01,000\r\nLate\r\n\r\n";

TEST(CliShift, EveryFormAndSignMovesEveryTime) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;  // the output after the BOM
  };
  const Case cases[] = {
      // The minute field beyond its range is read as a number and written
      // normalised, even when nothing moves.
      {{"--shift=0"},
       "1\r\n00:00:00,400 --> 00:00:01,000\r\nEarly\r\n\r\n"
       "2\r\n00:00:02,000 --> 00:00:03,500 X1:100 X2:200 Y1:10 Y2:20\r\nPlaced\r\n\r\n"
       "3\r\n01:39:00,000 --> 01:39:01,000\r\nLate\r\n\r\n"},
      {{"--shift=1.5"},
       "1\r\n00:00:01,900 --> 00:00:02,500\r\nEarly\r\n\r\n"
       "2\r\n00:00:03,500 --> 00:00:05,000 X1:100 X2:200 Y1:10 Y2:20\r\nPlaced\r\n\r\n"
       "3\r\n01:39:01,500 --> 01:39:02,500\r\nLate\r\n\r\n"},
      {{"--shift", "+00:00:01,500"},
       "1\r\n00:00:01,900 --> 00:00:02,500\r\nEarly\r\n\r\n"
       "2\r\n00:00:03,500 --> 00:00:05,000 X1:100 X2:200 Y1:10 Y2:20\r\nPlaced\r\n\r\n"
       "3\r\n01:39:01,500 --> 01:39:02,500\r\nLate\r\n\r\n"},
      {{"--shift=1500ms"},
       "1\r\n00:00:01,900 --> 00:00:02,500\r\nEarly\r\n\r\n"
       "2\r\n00:00:03,500 --> 00:00:05,000 X1:100 X2:200 Y1:10 Y2:20\r\nPlaced\r\n\r\n"
       "3\r\n01:39:01,500 --> 01:39:02,500\r\nLate\r\n\r\n"},
      // The first cue ends at 0 and goes, taking no number; the second
      // starts before 0 and starts at 0.
      {{"--shift=-2.25"},
       "1\r\n00:00:00,000 --> 00:00:01,250 X1:100 X2:200 Y1:10 Y2:20\r\nPlaced\r\n\r\n"
       "2\r\n01:38:57,750 --> 01:38:58,750\r\nLate\r\n\r\n"},
      {{"--shift", "-1:02.5"}, "1\r\n01:37:57,500 --> 01:37:58,500\r\nLate\r\n\r\n"},
      // The last of a repeated option holds.
      {{"--shift=-1:02.5", "--shift=1.5"},
       "1\r\n00:00:01,900 --> 00:00:02,500\r\nEarly\r\n\r\n"
       "2\r\n00:00:03,500 --> 00:00:05,000 X1:100 X2:200 Y1:10 Y2:20\r\nPlaced\r\n\r\n"
       "3\r\n01:39:01,500 --> 01:39:02,500\r\nLate\r\n\r\n"},
      // Frame rate first, then the shift: 1000 × 25/24 = 1041.67 → 1042,
      // 2000 × 25/24 = 2083.33 → 2083.
      {{"--shift=-1", "--fps=25:24"},
       "1\r\n00:00:00,000 --> 00:00:00,042\r\nEarly\r\n\r\n"
       "2\r\n00:00:01,083 --> 00:00:02,646 X1:100 X2:200 Y1:10 Y2:20\r\nPlaced\r\n\r\n"
       "3\r\n01:43:06,500 --> 01:43:07,542\r\nLate\r\n\r\n"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem fs;
    fs.Put("a.srt", kSrt);
    std::vector<std::string> args = c.args;
    args.push_back("a.srt");
    const CliResult r = RunCliWith(args, fs);
    EXPECT_EQ(r.status, kExitSuccess) << args[0];
    EXPECT_EQ(r.err, "") << args[0];
    EXPECT_EQ(fs.Get("a.UTF8.srt").value_or(""), kBom + c.expected) << args[0];
  }
}

// A SubRip file whose every cue the shift takes before 0 holds no cue: it
// fails and writes nothing. A SAMI file's output loses the same cues and
// is still written.
TEST(CliShift, CuesPushedBeforeTheStartAreLeftOut) {
  MemoryFileSystem fs;
  fs.Put("a.srt", kSrt);
  fs.Put("two.smi", testing::kSamiTwoClasses);
  const CliResult r = RunCliWith({"--shift=-2:00:00", "a.srt", "two.smi"}, fs);
  EXPECT_EQ(r.status, kExitFailure);
  EXPECT_EQ(r.out, "재기록실패\ta.srt\n변환성공\ttwo.smi\n");
  EXPECT_FALSE(fs.Get("a.UTF8.srt"));
  EXPECT_EQ(fs.Get("two.KRCC.srt").value_or("?"), kBom);

  const CliResult moved = RunCliWith({"--shift=-1.5", "two.smi"}, fs);
  EXPECT_EQ(moved.status, kExitSuccess);
  EXPECT_EQ(fs.Get("two.KRCC.srt").value_or(""),
            std::string(kBom) + "1\r\n00:00:00,000 --> 00:00:01,500\r\n안녕\r\n\r\n");
  EXPECT_EQ(fs.Get("two.ENCC.srt").value_or(""),
            std::string(kBom) + "1\r\n00:00:00,000 --> 00:00:09,500\r\nHello\r\n\r\n");
}

// Each NTSC rate is its exact fraction: 1001 s at the rate, played at the
// round rate, is 1000 s to the millisecond, where 23.976 as a decimal
// would be 1 ms off.
TEST(CliFrameRate, EachNamedRateIsAnExactFraction) {
  struct Case {
    std::string fps;
    std::string expected;
  };
  const Case cases[] = {
      {"23.976:24", "00:16:40,000 --> 00:16:41,000"},
      {"29.97:30", "00:16:40,000 --> 00:16:41,000"},
      {"47.952:48", "00:16:40,000 --> 00:16:41,000"},
      {"59.94:60", "00:16:40,000 --> 00:16:41,000"},
      {"119.88:120", "00:16:40,000 --> 00:16:41,000"},
      {"23.9760:24.0", "00:16:40,000 --> 00:16:41,000"},
      // PAL timing on a film: × 25·1001/24000.
      {"25:23.976", "00:17:23,751 --> 00:17:24,795"},
      {"24:25", "00:16:00,960 --> 00:16:01,921"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem fs;
    fs.Put("a.srt", "1\r\n00:16:41,000 --> 00:16:42,001\r\nText\r\n\r\n");
    const CliResult r = RunCliWith({"--fps", c.fps, "a.srt"}, fs);
    EXPECT_EQ(r.status, kExitSuccess) << c.fps;
    EXPECT_EQ(fs.Get("a.UTF8.srt").value_or(""),
              std::string(kBom) + "1\r\n" + c.expected + "\r\nText\r\n\r\n")
        << c.fps;
  }
}

TEST(CliTimingOptions, BadValuesAreUsageErrorsThatConvertNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string problem;
  };
  const Case cases[] = {
      {{"--shift=1.5s"}, "--shift: '1.5s' is not a time"},
      {{"--shift=1:60"}, "--shift: '1:60'"},
      {{"--shift", "１"}, "--shift: '１'"},
      {{"--fps=25"}, "--fps: '25' is not a frame-rate change"},
      {{"--fps=0:25"}, "--fps: '0:25'"},
      {{"--sync-to="}, "the reference must not be empty"},
      {{"--sync-class="}, "the class name must not be empty"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem fs;
    fs.Put("a.srt", kSrt);
    std::vector<std::string> args = c.args;
    args.push_back("a.srt");
    const CliResult r = RunCliWith(args, fs);
    EXPECT_EQ(r.status, kExitUsage) << c.problem;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.find("carvelin-cli: " + c.problem), 0u) << r.err;
    EXPECT_FALSE(fs.Get("a.UTF8.srt"));
  }
}

// --- Sync ---

// "hh:mm:ss,mmm" for ms at or above 0.
std::string Clock(std::int64_t ms) {
  const auto digits = [](std::int64_t value, std::size_t width) {
    std::string text = std::to_string(value);
    return std::string(text.size() < width ? width - text.size() : 0, '0') + text;
  };
  return digits(ms / 3'600'000, 2) + ":" + digits(ms / 60'000 % 60, 2) + ":" +
         digits(ms / 1000 % 60, 2) + "," + digits(ms % 1000, 3);
}

std::string SrtOf(const std::vector<TimeSpan>& spans) {
  std::string text;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    text += std::to_string(i + 1) + "\r\n" + Clock(spans[i].start) + " --> " + Clock(spans[i].end) +
            "\r\nline " + std::to_string(i) + "\r\n\r\n";
  }
  return text;
}

// A SAMI file of one class whose captions show over spans (each cleared at
// its end, unless the next starts first).
std::string SamiOf(const std::vector<TimeSpan>& spans) {
  std::string text = "<SAMI><BODY>\r\n";
  for (std::size_t i = 0; i < spans.size(); ++i) {
    text += "<SYNC Start=" + std::to_string(spans[i].start) + "><P Class=ENCC>line " +
            std::to_string(i) + "\r\n";
    if (i + 1 == spans.size() || spans[i + 1].start > spans[i].end) {
      text += "<SYNC Start=" + std::to_string(spans[i].end) + "><P Class=ENCC>&nbsp;\r\n";
    }
  }
  return text + "</BODY></SAMI>\r\n";
}

// The cues of a SubRip output, as times.
std::vector<TimeSpan> CuesOf(const std::string& bytes) {
  const std::u16string text =
      CTextBuffer::DecodeUtf8(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  std::u16string folded;
  for (const char16_t unit : text) {
    if (unit != u'\n' && unit != u'\xFEFF') folded += unit;
  }
  std::vector<TimeSpan> spans;
  for (const Cue& cue : RewrittenCues(folded.data(), static_cast<std::int32_t>(folded.size()))) {
    spans.push_back({static_cast<std::int64_t>(cue.start), static_cast<std::int64_t>(cue.end)});
  }
  return spans;
}

// The share of the cues within 100 ms of their true times at both ends, or
// at their starts alone (SAMI captions end where the next one starts).
enum class Ends { kCounted, kIgnored };
double ShareNearTruth(const std::vector<TimeSpan>& got, const std::vector<TimeSpan>& truth,
                      Ends ends = Ends::kCounted) {
  if (got.size() != truth.size() || got.empty()) return 0;
  std::size_t near = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (std::llabs(got[i].start - truth[i].start) <= 100 &&
        (ends == Ends::kIgnored || std::llabs(got[i].end - truth[i].end) <= 100)) {
      ++near;
    }
  }
  return static_cast<double>(near) / static_cast<double>(got.size());
}

// A reference and an input another release would give: 25 fps timing of a
// 23.976 fps film, 40 s late, a tenth of the cues missing on each side,
// every time jittered by up to 150 ms.
struct SyncCase {
  timing::testing::Pair pair;
  std::vector<TimeSpan> unrelated;
};

SyncCase MakeSyncCase() {
  timing::testing::Random random(27);
  const std::vector<TimeSpan> film = timing::testing::MakeFilm(900, random);
  timing::testing::PairSpec spec;
  spec.ratioIndex = 6;  // 23.976 → 25 undoes 25 → 23.976
  spec.offset = -40'000;
  SyncCase made{timing::testing::MakePair(film, spec, random), {}};
  made.unrelated = timing::testing::Shuffled(film, random);
  for (TimeSpan& span : made.unrelated) {
    span.start += 7'000;
    span.end += 7'000;
  }
  return made;
}

class CliSync : public ::testing::Test {
 protected:
  void SetUp() override {
    fs.Put("Movie.en.srt", SrtOf(made.pair.reference));
    fs.Put("Movie.srt", SrtOf(made.pair.input));
    fs.Put("Movie.smi", SamiOf(made.pair.input));
    fs.Put("Other.srt", SrtOf(made.unrelated));
  }

  static inline const SyncCase made = MakeSyncCase();
  MemoryFileSystem fs;
};

TEST_F(CliSync, EachInputIsLaidOverTheReferenceAndSaysHow) {
  const CliResult r = RunCliWith({"--sync-to=Movie.en.srt", "Movie.srt", "Movie.smi"}, fs);
  EXPECT_EQ(r.status, kExitSuccess) << r.err;
  EXPECT_EQ(r.out, "재기록성공\tMovie.srt\n변환성공\tMovie.smi\n");
  // The input is 40 s late and needs the offset back.
  EXPECT_EQ(r.err,
            "carvelin-cli: Movie.srt: synced to Movie.en.srt: -40.007 s, 23.976→25 fps, 87% of "
            "its cue time over the reference\n"
            "carvelin-cli: Movie.smi: synced to Movie.en.srt: -40.007 s, 23.976→25 fps, 87% of "
            "its cue time over the reference\n");
  EXPECT_GE(ShareNearTruth(CuesOf(fs.Get("Movie.UTF8.srt").value_or("")), made.pair.truth), 0.95);
  // SAMI captions end where the next starts; their starts are the film's.
  const std::vector<TimeSpan> sami = CuesOf(fs.Get("Movie.ENCC.srt").value_or(""));
  ASSERT_EQ(sami.size(), made.pair.truth.size());
  EXPECT_GE(ShareNearTruth(sami, made.pair.truth, Ends::kIgnored), 0.95);
}

// With --fps and --shift the sync's timing comes first.
TEST_F(CliSync, AShiftGivenWithItMovesTheSyncedTimes) {
  ASSERT_EQ(RunCliWith({"--sync-to=Movie.en.srt", "Movie.srt"}, fs).status, kExitSuccess);
  const std::vector<TimeSpan> synced = CuesOf(fs.Get("Movie.UTF8.srt").value_or(""));
  ASSERT_EQ(RunCliWith({"--sync-to=Movie.en.srt", "--shift=2.5", "Movie.srt"}, fs).status,
            kExitSuccess);
  const std::vector<TimeSpan> shifted = CuesOf(fs.Get("Movie.UTF8.srt").value_or(""));
  ASSERT_EQ(shifted.size(), synced.size());
  for (std::size_t i = 0; i < synced.size(); ++i) {
    ASSERT_EQ(shifted[i].start, synced[i].start + 2500);
  }
}

TEST_F(CliSync, AnUnrelatedReferenceIsRefusedAndNothingIsWritten) {
  const CliResult r = RunCliWith({"--sync-to", "Other.srt", "Movie.srt", "Movie.smi"}, fs);
  EXPECT_EQ(r.status, kExitFailure);
  EXPECT_EQ(r.out, "재기록실패\tMovie.srt\n변환실패\tMovie.smi\n");
  EXPECT_NE(r.err.find("carvelin-cli: Movie.srt: does not match the reference: at best "),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("carvelin-cli: Movie.smi: does not match the reference: "),
            std::string::npos);
  EXPECT_EQ(r.err.find("synced"), std::string::npos);
  EXPECT_FALSE(fs.Get("Movie.UTF8.srt"));
  EXPECT_FALSE(fs.Get("Movie.ENCC.srt"));
}

TEST_F(CliSync, ADryRunSaysWhatItFoundAndWritesNothing) {
  const CliResult r = RunCliWith({"-n", "--sync-to=Movie.en.srt", "Movie.srt"}, fs);
  EXPECT_EQ(r.status, kExitSuccess);
  EXPECT_EQ(r.out, "Movie.srt\tMovie.UTF8.srt\n");
  EXPECT_EQ(r.err.find("carvelin-cli: Movie.srt: synced to Movie.en.srt: -40.007 s, "), 0u)
      << r.err;
  EXPECT_FALSE(fs.Get("Movie.UTF8.srt"));
}

// The reference is read before anything is converted; one that cannot
// serve is a usage error.
TEST_F(CliSync, AReferenceThatCannotServeStopsTheRun) {
  fs.Put("Empty.srt", "no cue\r\n");
  fs.Put("Notes.txt", "1\r\n00:00:01,000 --> 00:00:02,000\r\nx\r\n\r\n");
  struct Case {
    std::vector<std::string> args;
    std::string problem;
  };
  const Case cases[] = {
      {{"--sync-to=Missing.srt"}, "--sync-to: Missing.srt: cannot read: "},
      {{"--sync-to=Empty.srt"}, "--sync-to: Empty.srt: holds no cue"},
      {{"--sync-to=Notes.txt"}, "--sync-to: Notes.txt: not a SubRip or SAMI file"},
      {{"--sync-to=Movie.smi", "--sync-class=KRCC"}, "--sync-to: Movie.smi: has no class KRCC"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("Movie.srt");
    const CliResult r = RunCliWith(args, fs);
    EXPECT_EQ(r.status, kExitUsage);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.find("carvelin-cli: " + c.problem), 0u) << r.err;
    EXPECT_FALSE(fs.Get("Movie.UTF8.srt"));
  }
}

// A SAMI reference gives its first class, or the class named; an input's
// class of that name is the one it syncs on.
TEST_F(CliSync, ASamiReferenceGivesTheClassNamed) {
  const CliResult r = RunCliWith({"--sync-to=Movie.smi", "--sync-class=ENCC", "Movie.en.srt"}, fs);
  EXPECT_EQ(r.status, kExitSuccess) << r.err;
  EXPECT_EQ(r.err.find("carvelin-cli: Movie.en.srt: synced to Movie.smi: +41.7"), 0u) << r.err;
}

// Two classes of one release merged into one output under a folder of its
// own: the sync, found on the class named, moves the merged cues.
TEST_F(CliSync, CombinesWithMergeLanguageNamesAndAnOutputFolder) {
  std::string sami = SamiOf(made.pair.input);
  const std::string head =
      "<SAMI><HEAD><STYLE TYPE=\"text/css\"><!--\r\n.KRCC { lang: ko-KR; }\r\n"
      ".ENCC { lang: en-US; }\r\n--></STYLE></HEAD><BODY>\r\n";
  sami.replace(0, sami.find("\r\n") + 2, head);
  // Every Korean caption beside its English one.
  std::string both;
  for (std::size_t at = 0, next; at < sami.size(); at = next) {
    next = sami.find("\r\n", at) + 2;
    const std::string line = sami.substr(at, next - at);
    both += line;
    if (line.find("Class=ENCC") != std::string::npos) {
      std::string korean = line;
      korean.replace(korean.find("Class=ENCC"), 10, "Class=KRCC");
      both += korean;
    }
  }
  fs.Put("Two.smi", both);
  const CliResult r = RunCliWith({"--sync-to=Movie.en.srt", "--sync-class=KRCC", "--merge",
                                  "--lang-names", "-o", "out", "Two.smi"},
                                 fs);
  EXPECT_EQ(r.status, kExitSuccess) << r.err;
  EXPECT_EQ(r.err.find("carvelin-cli: Two.smi: synced to Movie.en.srt: -40.007 s, "), 0u) << r.err;
  // The classes in the order the file first names them.
  std::string written;
  for (const auto& [name, bytes] : fs.Files()) {
    // Under "out/", or "out\" on Windows.
    if (name.starts_with("out") && name.ends_with("Two.en+ko.srt")) written = bytes;
  }
  const std::vector<TimeSpan> merged = CuesOf(written);
  ASSERT_EQ(merged.size(), made.pair.truth.size());
  EXPECT_GE(ShareNearTruth(merged, made.pair.truth, Ends::kIgnored), 0.95);
}

TEST(CliSyncJobs, SeveralJobsWriteWhatOneWrites) {
  const SyncCase made = MakeSyncCase();
  const auto run = [&](const std::string& jobs) {
    testing::TempFolder folder;
    folder.Write("ref.srt", SrtOf(made.pair.reference));
    std::vector<std::string> args = {jobs, "--sync-to=" + (folder.Path() / "ref.srt").string(),
                                     "--shift=0.25"};
    for (int i = 0; i < 4; ++i) {
      folder.Write("in" + std::to_string(i) + ".srt", SrtOf(made.pair.input));
      folder.Write("in" + std::to_string(i) + ".smi", SamiOf(made.pair.input));
      args.push_back((folder.Path() / ("in" + std::to_string(i) + ".srt")).string());
      args.push_back((folder.Path() / ("in" + std::to_string(i) + ".smi")).string());
    }
    folder.Write("other.srt", SrtOf(made.unrelated));
    args.push_back((folder.Path() / "other.srt").string());
    const CliResult r = RunCliWith(args, SystemFileSystem());
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      std::ifstream in(entry.path(), std::ios::binary);
      files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string printed = r.out + r.err;
    const std::string root = folder.Path().string();
    for (std::size_t at = printed.find(root); at != std::string::npos;
         at = printed.find(root, at)) {
      printed.replace(at, root.size(), "DIR");
    }
    return std::make_pair(printed, files);
  };
  const auto one = run("-j1");
  const auto four = run("-j4");
  EXPECT_EQ(one.first, four.first);
  EXPECT_EQ(one.second, four.second);
  EXPECT_EQ(one.second.size(), 18u);  // 9 inputs, 8 outputs, the reference
}

}  // namespace
}  // namespace carvelin
