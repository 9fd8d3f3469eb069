// Outputs placed by a plan: moved under another folder, numbered where an
// earlier file of the run wrote the same path, or only told in a dry run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/OutputPlan.h"
#include "platform/PathRules.h"
#include "sami/SamiFormat.h"
#include "srt/SrtFormat.h"
#include "support/MemoryFileSystem.h"

namespace carvelin {
namespace {

using testing::MemoryFileSystem;

// One complete cue is enough for a rewrite to succeed and give one output, named with .UTF8 before
// the extension.
constexpr char kSrtWithCue[] = "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello\r\n\r\n";
// Two classes in one file make one conversion give two outputs, x.KRCC.srt and x.ENCC.srt for an
// input x.smi, in the order the classes appear.
constexpr char kSamiTwoClasses[] =
    "<SAMI><BODY>\r\n"
    "<SYNC Start=1000><P Class=KRCC>x\r\n"
    "<SYNC Start=1000><P Class=ENCC>y\r\n"
    "</BODY></SAMI>\r\n";

// Claim returns the wanted path while it is free in this run, and otherwise puts a number, from 2
// upwards, before the last extension. It works on names alone here, with no file system involved.
TEST(OutputPlanClaim, APathTakenEarlierInTheRunGetsTheNextFreeNumber) {
  struct Case {
    const char* name;
    bool ignoreCase;
    std::vector<std::u16string> wanted;
    std::vector<std::u16string> given;
  };
  // Paths asked for under their own name count as taken too. In the case with a number taken in
  // between, the second o/x.srt becomes o/x.2.srt, then o/x.3.srt is claimed as such, so the next
  // o/x.srt has to pass 3 and becomes o/x.4.srt. Where case is ignored, a numbered path keeps the
  // spelling it was asked for: o/X.KR.srt becomes o/X.KR.3.srt. A dot in a folder name is not an
  // extension, so o.d/x becomes o.d/x.2.
  const Case cases[] = {
      {"different paths stay",
       false,
       {u"o/a.UTF8.srt", u"o/b.UTF8.srt", u"o/s/a.UTF8.srt"},
       {u"o/a.UTF8.srt", u"o/b.UTF8.srt", u"o/s/a.UTF8.srt"}},
      {"the same path again and again",
       false,
       {u"o/x.UTF8.srt", u"o/x.UTF8.srt", u"o/x.UTF8.srt"},
       {u"o/x.UTF8.srt", u"o/x.UTF8.2.srt", u"o/x.UTF8.3.srt"}},
      {"a number already taken is passed",
       false,
       {u"o/x.KR.2.srt", u"o/x.KR.srt", u"o/x.KR.srt"},
       {u"o/x.KR.2.srt", u"o/x.KR.srt", u"o/x.KR.3.srt"}},
      {"numbering goes on past a number taken in between",
       false,
       {u"o/x.srt", u"o/x.srt", u"o/x.3.srt", u"o/x.srt", u"o/x.srt"},
       {u"o/x.srt", u"o/x.2.srt", u"o/x.3.srt", u"o/x.4.srt", u"o/x.5.srt"}},
      {"case differs, names do not ignore it",
       false,
       {u"o/x.KR.srt", u"o/x.kr.srt"},
       {u"o/x.KR.srt", u"o/x.kr.srt"}},
      {"case differs, names ignore it",
       true,
       {u"o/x.KR.srt", u"o/x.kr.srt", u"o/X.KR.srt"},
       {u"o/x.KR.srt", u"o/x.kr.2.srt", u"o/X.KR.3.srt"}},
      {"spellings that ignore case take turns",
       true,
       {u"o/x.KR.srt", u"o/x.kr.srt", u"o/x.KR.srt", u"o/x.kr.srt"},
       {u"o/x.KR.srt", u"o/x.kr.2.srt", u"o/x.KR.3.srt", u"o/x.kr.4.srt"}},
      {"a name without an extension; a dot in a folder",
       false,
       {u"o.d/x", u"o.d/x"},
       {u"o.d/x", u"o.d/x.2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The plan remembers what it gave out, so each case needs a new one. The first argument asks
    // for a dry run, the second for numbering of clashing paths.
    OutputPlan plan(false, true);
    std::vector<std::u16string> given;
    for (const std::u16string& wanted : c.wanted) {
      // Whether names ignore case is passed as a function for the plan to call, not as a value.
      given.push_back(plan.Claim(wanted, [&] { return c.ignoreCase; }));
    }
    EXPECT_EQ(given, c.given);
  }
  // With numbering off, the same path is given out twice unchanged, so a later output may replace
  // an earlier one.
  OutputPlan besideInputs(false, false);
  EXPECT_EQ(besideInputs.Claim(u"a.UTF8.srt", [] { return false; }), u"a.UTF8.srt");
  EXPECT_EQ(besideInputs.Claim(u"a.UTF8.srt", [] { return false; }), u"a.UTF8.srt");
}

// Writes each placed output as one string: its path, followed by " for " and the path it had
// wanted if an earlier file's output displaced it. The tests can then compare names, order and
// displacement at once.
std::vector<std::string> Placed(const RowResult& result) {
  std::vector<std::string> shown;
  for (const PlacedOutput& p : result.placed) {
    shown.push_back(TextToOutputBytes(p.path) +
                    (p.displaced.empty() ? "" : " for " + TextToOutputBytes(p.displaced)));
  }
  return shown;
}

TEST(ConvertPlaced, OutputsGoUnderTheirFolderNumberedWhereAnEarlierFileWroteThem) {
  MemoryFileSystem fs;
  // Nothing can be written under disc/, so a success below shows that no output was tried beside
  // its input.
  fs.readOnly = "disc/";
  fs.Put("disc/a/x.srt", kSrtWithCue);
  fs.Put("disc/b/x.srt", kSrtWithCue);
  fs.Put("disc/b/x.smi", kSamiTwoClasses);
  OutputPlan plan(false, true);
  // Place ties an input's path to the folder its outputs go to. The folder is given with its
  // closing slash.
  plan.Place(u"disc/a/x.srt", u"out/");
  plan.Place(u"disc/b/x.srt", u"out/");
  plan.Place(u"disc/b/x.smi", u"out/deep/er/");

  const RowResult first = ConvertPlaced(u"disc/a/x.srt", SubRipFormat(), fs, plan, {});
  const RowResult second = ConvertPlaced(u"disc/b/x.srt", SubRipFormat(), fs, plan, {});
  const RowResult sami = ConvertPlaced(u"disc/b/x.smi", SamiFormat(), fs, plan, {});
  EXPECT_TRUE(first.outcome.Succeeded());
  EXPECT_TRUE(second.outcome.Succeeded());
  EXPECT_TRUE(sami.outcome.Succeeded());
  EXPECT_EQ(Placed(first), std::vector<std::string>{"out/x.UTF8.srt"});
  EXPECT_EQ(Placed(second), std::vector<std::string>{"out/x.UTF8.2.srt for out/x.UTF8.srt"});
  EXPECT_EQ(Placed(sami),
            (std::vector<std::string>{"out/deep/er/x.KRCC.srt", "out/deep/er/x.ENCC.srt"}));
  // Three inputs stay, and four outputs join them: one for each SubRip file and two for the SAMI
  // file.
  EXPECT_EQ(fs.Files().size(), 3u + 4u);
  EXPECT_TRUE(fs.Get("out/x.UTF8.2.srt").has_value());
  EXPECT_TRUE(fs.Get("out/deep/er/x.ENCC.srt").has_value());
  // No file was put under out/ beforehand, so the run itself had to make the nested folder before
  // writing there.
  EXPECT_TRUE(fs.Folders().contains("out/deep/er"));
}

TEST(ConvertPlaced, AFailedOutputIsNamedWhereItWasToGo) {
  MemoryFileSystem fs;
  fs.readOnly = "disc/";
  fs.Put("disc/x.srt", kSrtWithCue);
  // Beside the read-only input, as without an output folder.
  OutputPlan beside(false, false);
  const RowResult refused = ConvertPlaced(u"disc/x.srt", SubRipFormat(), fs, beside, {});
  EXPECT_EQ(refused.outcome.kind, FileOutcome::Kind::kWriteFailed);
  EXPECT_EQ(refused.outcome.output, u"disc/x.UTF8.srt");
  // The system code is compared with a portable condition, so this holds for any code that the
  // standard library maps to a read-only file system.
  EXPECT_EQ(refused.outcome.error.system, std::errc::read_only_file_system);

  OutputPlan plan(false, true);
  plan.Place(u"disc/x.srt", u"out/");
  // Out/ can be written to, so the failure now comes from the commit. The outcome still has to
  // name the path under out/, not the one beside the input.
  fs.failCommit = true;
  const RowResult failed = ConvertPlaced(u"disc/x.srt", SubRipFormat(), fs, plan, {});
  EXPECT_EQ(failed.outcome.kind, FileOutcome::Kind::kWriteFailed);
  EXPECT_EQ(failed.outcome.output, u"out/x.UTF8.srt");
}

// A disk that ignores case mounted at fat/: an output folder still to be
// made on it is numbered as one that is there.
class FatMountFileSystem final : public MemoryFileSystem {
 public:
  // Answers true only when the folder that holds the path exists already. Asked about a file in
  // fat/new/out/ before that folder is made, it says false, so a plan that asked just about the
  // final path would take KR and kr for different names.
  bool NamesIgnoreCase(std::u16string_view path) noexcept override {
    const std::size_t slash = path.rfind(u'/');
    return path.starts_with(u"fat/") && slash != std::u16string_view::npos &&
           IsFolder(path.substr(0, slash));
  }
};

TEST(ConvertPlaced, OutputsDifferingInCaseAreNumberedInAFolderNotYetMade) {
  constexpr char kTwoCases[] =
      "<SAMI><BODY>\r\n<SYNC Start=1000><P Class=KR>x\r\n<P Class=kr>y\r\n</BODY></SAMI>\r\n";
  FatMountFileSystem fs;
  fs.Put("in/x.smi", kTwoCases);
  // Puts something under fat/ so that the mount itself is there while new/out/ below it is not.
  fs.Put("fat/other.txt", "");
  // The dry run goes first because both passes share the file system: the real run makes
  // fat/new/out/, and a dry run after it would no longer meet a folder still to be made.
  for (const bool dryRun : {true, false}) {
    OutputPlan plan(dryRun, true);
    plan.Place(u"in/x.smi", u"fat/new/out/");
    const RowResult sami = ConvertPlaced(u"in/x.smi", SamiFormat(), fs, plan, {});
    // The second name is numbered but has no " for " part: the clash is between two outputs of one
    // input, and displaced stays empty for that.
    EXPECT_EQ(Placed(sami),
              (std::vector<std::string>{"fat/new/out/x.KR.srt", "fat/new/out/x.kr.2.srt"}));
  }
}

TEST(ConvertPlaced, ADryRunReadsAndNamesButWritesNothing) {
  MemoryFileSystem fs;
  fs.Put("in/x.srt", kSrtWithCue);
  fs.Put("in/x.smi", kSamiTwoClasses);
  fs.Put("in/nocue.srt", "text\r\n");
  // A copy of all files with their contents, so that an overwritten file would be noticed as well
  // as a new one.
  const auto files = fs.Files();
  for (const bool numberClashes : {false, true}) {
    OutputPlan plan(true, numberClashes);
    // Just the SAMI file is given a folder. The SubRip file has none in either pass, so its output
    // must be named beside the input even in a plan that numbers clashes.
    if (numberClashes) plan.Place(u"in/x.smi", u"out/");
    const RowResult srt = ConvertPlaced(u"in/x.srt", SubRipFormat(), fs, plan, {});
    const RowResult sami = ConvertPlaced(u"in/x.smi", SamiFormat(), fs, plan, {});
    const RowResult none = ConvertPlaced(u"in/nocue.srt", SubRipFormat(), fs, plan, {});
    EXPECT_EQ(Placed(srt), std::vector<std::string>{"in/x.UTF8.srt"});
    EXPECT_EQ(Placed(sami), numberClashes
                                ? (std::vector<std::string>{"out/x.KRCC.srt", "out/x.ENCC.srt"})
                                : (std::vector<std::string>{"in/x.KRCC.srt", "in/x.ENCC.srt"}));
    EXPECT_EQ(none.outcome.kind, FileOutcome::Kind::kNoCue);
    // A dry run still reads and parses its input, so a file without cues fails as in a real run
    // and has no output to name.
    EXPECT_TRUE(none.placed.empty());
    EXPECT_EQ(fs.Files(), files);
    // Even the placed pass, whose outputs are named under out/, must not make that folder.
    EXPECT_TRUE(fs.Folders().empty());
  }
}

// An output named after a language is checked where it goes: a user's file
// under the output folder is kept (and marked), one beside the input is no
// concern of an output that goes elsewhere.
TEST(ConvertPlaced, AFileNotOursIsLookedForWhereTheOutputGoes) {
  // The declared languages ko-KR and en-US give the outputs the names x.ko.srt and x.en.srt in
  // place of the class names.
  constexpr char kDeclared[] =
      "<SAMI><HEAD><STYLE>.KRCC {lang: ko-KR} .ENCC {lang: en-US}</STYLE></HEAD><BODY>\r\n"
      "<SYNC Start=1000><P Class=KRCC>a<P Class=ENCC>b\r\n</BODY></SAMI>\r\n";
  for (const bool dryRun : {true, false}) {
    SCOPED_TRACE(dryRun ? "dry run" : "run");
    MemoryFileSystem fs;
    fs.Put("in/x.smi", kDeclared);
    fs.Put("in/x.ko.srt", "mine");
    fs.Put("out/x.en.srt", "mine too");
    OutputPlan plan(dryRun, true);
    plan.Place(u"in/x.smi", u"out/");
    // The true asks for names by language, and replacing files is not asked for, so the file at
    // out/x.en.srt has to stay.
    const RowResult result = ConvertPlaced(u"in/x.smi", SamiFormat(), fs, plan, {true});
    // One refused output is enough to make the whole outcome a failed write, though the other
    // output was free to be written.
    EXPECT_EQ(result.outcome.kind, FileOutcome::Kind::kWriteFailed);
    EXPECT_EQ(result.outcome.error.kind, FileError::Kind::kNotReplaced);
    EXPECT_EQ(result.outcome.output, u"out/x.en.srt");
    EXPECT_EQ(result.outcome.notReplaced, std::vector<std::u16string>{u"out/x.en.srt"});
    ASSERT_EQ(result.placed.size(), 2u);
    EXPECT_EQ(Placed(result), (std::vector<std::string>{"out/x.ko.srt", "out/x.en.srt"}));
    EXPECT_FALSE(result.placed[0].notReplaced);
    EXPECT_TRUE(result.placed[1].notReplaced);
    EXPECT_EQ(fs.Get("out/x.en.srt"), "mine too");
    EXPECT_EQ(fs.Get("in/x.ko.srt"), "mine");
    // In a real run the Korean output is written although the English one was refused. In a dry
    // run it is named but not there.
    EXPECT_EQ(fs.Get("out/x.ko.srt").has_value(), !dryRun);
  }
}

// A name no output of the run took, its output refused for a user's file
// there, is not taken: a later file's output that wants it meets that file
// too (and is not numbered as if an earlier file had written it), unless
// --replace has the first one written.
TEST(ConvertPlaced, ANameRefusedForAUserFileStaysFree) {
  constexpr char kEnglish[] =
      "<SAMI><HEAD><STYLE>.ENCC {lang: en-US}</STYLE></HEAD><BODY>\r\n"
      "<SYNC Start=1000><P Class=ENCC>b\r\n</BODY></SAMI>\r\n";
  // The flag written is expected of both files alike: in each case they either both succeed or
  // both fail. The field second holds what Placed shows for the later file.
  struct Case {
    const char* name;
    bool userFile;
    bool replace;
    bool dryRun;
    bool written;
    std::vector<std::string> second;
  };
  // With no user file the first output takes out/x.en.srt and the second becomes out/x.en.2.srt.
  // With one there, the first is refused and gives the name back, so the second asks for
  // out/x.en.srt again and is refused in turn. The dry run must foretell the same, though it
  // writes nothing.
  const Case cases[] = {
      {"nothing there", false, false, false, true, {"out/x.en.2.srt for out/x.en.srt"}},
      {"a user's file", true, false, false, false, {"out/x.en.srt"}},
      {"a user's file, dry run", true, false, true, false, {"out/x.en.srt"}},
      {"a user's file, --replace", true, true, false, true, {"out/x.en.2.srt for out/x.en.srt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem fs;
    fs.Put("a/x.smi", kEnglish);
    fs.Put("b/x.smi", kEnglish);
    if (c.userFile) fs.Put("out/x.en.srt", "mine");
    OutputPlan plan(c.dryRun, true);
    plan.Place(u"a/x.smi", u"out/");
    plan.Place(u"b/x.smi", u"out/");
    OutputChoices choices;
    choices.languageNames = true;
    choices.replace = c.replace;
    const RowResult first = ConvertPlaced(u"a/x.smi", SamiFormat(), fs, plan, choices);
    const RowResult second = ConvertPlaced(u"b/x.smi", SamiFormat(), fs, plan, choices);
    EXPECT_EQ(first.outcome.Succeeded(), c.written);
    EXPECT_EQ(second.outcome.Succeeded(), c.written);
    EXPECT_EQ(Placed(second), c.second);
    ASSERT_EQ(second.placed.size(), 1u);
    EXPECT_EQ(second.placed[0].notReplaced, !c.written);
    if (c.userFile && !c.replace) {
      EXPECT_EQ(fs.Get("out/x.en.srt"), "mine");
    }
  }
}

}  // namespace
}  // namespace carvelin
