// The files a walk over a folder lists: their order and depth, links, the
// outputs of earlier runs left out, and the output folder never searched.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch/FolderWalk.h"
#include "batch/Formats.h"
#include "platform/PathRules.h"
#include "support/MemoryFileSystem.h"
#include "support/TempFolder.h"

namespace carvelin {
namespace {

using testing::TempFolder;

// Path text of a test's path, and back: the system's bytes on POSIX, the
// UTF-16 name on Windows (where the tests' paths are ASCII).
std::u16string Text(const std::string& path) {
#if defined(_WIN32)
  return std::filesystem::path(path).u16string();
#else
  return PathToText(path);
#endif
}
std::string Bytes(std::u16string_view text) { return TextToOutputBytes(text); }

// Each found file as "relative folder|path below the walked folder"; the
// subtitle names that are no file, passed over, into passedOver.
std::vector<std::string> Walk(const std::string& root, const std::string& skipped = {},
                              std::vector<std::string>* passedOver = nullptr) {
  std::vector<FoundFile> found;
  std::vector<std::string> errors;
  std::vector<std::string> notFiles;
  WalkFolder(
      SystemFileSystem(), Text(root), Text(skipped), {}, found,
      [&](std::u16string_view path, const FileError& error) {
        (error.kind == FileError::Kind::kNotRegularFile ? notFiles : errors).push_back(Bytes(path));
      });
  EXPECT_EQ(errors, std::vector<std::string>{});
  if (passedOver != nullptr) {
    *passedOver = notFiles;
  } else {
    EXPECT_EQ(notFiles, std::vector<std::string>{});
  }
  std::vector<std::string> shown;
  for (const FoundFile& file : found) {
    std::string path = Bytes(file.path);
    if (path.starts_with(root)) path = path.substr(root.size());
    shown.push_back(Bytes(file.relativeFolder) + "|" + path);
  }
  return shown;
}

// Five classes, two declaring languages, two differing only in case, one
// the empty class.
constexpr char kSami[] =
    "<SAMI><HEAD><STYLE>.KRCC {lang: ko-KR} .ENCC {lang: en-US}</STYLE></HEAD><BODY>\r\n"
    "<SYNC Start=1000><P Class=KRCC>a\r\n<P Class=ENCC>b\r\n<P Class=KR>c\r\n"
    "<P Class=kr>d\r\n<P>e\r\n</BODY></SAMI>\r\n";

TEST(OwnOutputs, OutputsBesideTheirInputsAreFound) {
  struct Case {
    const char* name;
    std::vector<std::u16string_view> names;
    std::vector<bool> exact;       // names compared exactly (POSIX)
    std::vector<bool> ignoreCase;  // names compared ignoring A-Z case (Windows)
    bool languageNames = false;
    const char* sami = kSami;  // every .smi file's bytes
  };
  const Case cases[] = {
      {"rewrite beside its input",
       {u"a.srt", u"a.UTF8.srt", u"a.UTF8.UTF8.srt"},
       {false, true, true},
       {false, true, true}},
      {"a rewrite without its input is taken",
       {u"a.UTF8.srt", u"b.srt"},
       {false, false},
       {false, false}},
      {"SAMI outputs: its classes, the empty class",
       {u"e.smi", u"e.KRCC.srt", u"e.ENCC.srt", u"e.KR.srt", u"e.kr.srt", u"e..srt", u"e.srt"},
       {false, true, true, true, true, true, false},
       {false, true, true, true, true, true, false}},
      {"names its classes do not give are inputs",
       {u"e.smi", u"e.eng.srt", u"e.720p.WEB-DL.srt", u"e.ko.srt", u"e.KRCC.2.srt"},
       {false, false, false, false, false},
       {false, false, false, false, false}},
      {"languages, as the choices name outputs, and class names as ever",
       {u"e.smi", u"e.ko.srt", u"e.en.srt", u"e.KRCC.srt", u"e.KR.srt", u"e.fr.srt"},
       {false, true, true, true, true, false},
       {false, true, true, true, true, false},
       true},
      {"a SAMI file without a class writes nothing",
       {u"e.smi", u"e.KRCC.srt", u"e..srt"},
       {false, false, false},
       {false, false, false},
       false,
       "no class here"},
      {"the input's extension in any case",
       {u"A.SRT", u"A.UTF8.srt", u"B.SMI", u"B.KRCC.srt"},
       {false, true, false, true},
       {false, true, false, true}},
      {"names that differ in case",
       {u"a.srt", u"A.UTF8.srt", u"a.utf8.srt", u"e.smi", u"E.KRCC.srt", u"e.ENCC.SRT"},
       {false, false, false, false, false, false},
       {false, true, true, false, true, true}},
      {"a name that only begins like a stem",
       {u"ep.smi", u"ep1.KRCC.srt", u"e.smi", u"ep.KRCC.srt"},
       {false, false, false, true},
       {false, false, false, true}},
      {"a stem with dots",
       {u"a.b.smi", u"a.b.KR.srt", u"a.KR.srt"},
       {false, true, false},
       {false, true, false}},
  };
  // The file system's own rule, and A-Z case ignored on top of it.
  const bool systemIgnoresCase = SamePathText(u"a.srt", u"A.SRT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::MemoryFileSystem fs;
    for (const std::u16string_view name : c.names) {
      if (name.ends_with(u"smi") || name.ends_with(u"SMI")) fs.Put("d/" + Bytes(name), c.sami);
    }
    const OutputChoices choices{.languageNames = c.languageNames};
    EXPECT_EQ(OwnOutputs(fs, u"d/", c.names, choices, false),
              systemIgnoresCase ? c.ignoreCase : c.exact);
    EXPECT_EQ(OwnOutputs(fs, u"d/", c.names, choices, true), c.ignoreCase);
  }
}

// Where the disk takes KR and kr for one file, the second class writes
// e.kr.2.srt: that is its output, and e.kr.srt is not.
TEST(OwnOutputs, NumberedOutputsAreFoundWhereTheDiskIgnoresCase) {
  testing::MemoryFileSystem fs;
  fs.ignoreCase = true;
  fs.Put("d/e.smi", kSami);
  const std::vector<std::u16string_view> names{u"e.smi", u"e.kr.2.srt", u"e.kr.3.srt"};
  EXPECT_EQ(OwnOutputs(fs, u"d/", names, {}, false), (std::vector<bool>{false, true, false}));
}

class FolderWalkTest : public ::testing::Test {
 protected:
  void SetUp() override { root = std::filesystem::canonical(folder.Path()).string() + "/"; }

  void Make(const std::string& name, const std::string& bytes = "x") {
    std::filesystem::create_directories((folder / name).parent_path());
    folder.Write(name, bytes);
  }

  TempFolder folder;
  std::string root;
};

TEST_F(FolderWalkTest, FilesInByteOrderBeforeSubfoldersAtAnyDepth) {
  for (const char* name : {"b.srt", "B.smi", "a.SRT", "notes.txt", "movie.mkv", "z/deep/x.srt",
                           "z/y.smi", "Y/c.srt", "m/n/o/p/q.srt", "m.srt"}) {
    Make(name);
  }
  std::filesystem::create_directories(folder / "empty");
  std::filesystem::create_directories(folder / "folder.srt");
  std::vector<std::string> expected{"|B.smi", "|a.SRT", "|b.srt", "|m.srt"};
#if !defined(_WIN32)
  // CP949 bytes, not UTF-8: still in the order of its bytes.
  Make("\xc7\xd1.srt");
  expected.push_back("|\xc7\xd1.srt");
#endif
  for (const char* deeper :
       {"Y/|Y/c.srt", "m/n/o/p/|m/n/o/p/q.srt", "z/|z/y.smi", "z/deep/|z/deep/x.srt"}) {
    expected.push_back(deeper);
  }
  EXPECT_EQ(Walk(root), expected);
  // The folder as given, without its separator, lists the same files.
  EXPECT_EQ(Walk(root.substr(0, root.size() - 1)).size(), expected.size());
}

#if !defined(_WIN32)
TEST_F(FolderWalkTest, LinksToFilesAreTheirTargetsLinksToFoldersAreNotFollowed) {
  Make("real/a.srt");
  Make("other/t.smi");
  std::filesystem::create_directory_symlink(folder / "real", folder / "real/again");
  std::filesystem::create_directory_symlink("..", folder / "real/up");
  std::filesystem::create_symlink(folder / "other/t.smi", folder / "real/link.smi");
  std::filesystem::create_symlink(folder / "missing.srt", folder / "real/dangling.srt");
  std::vector<std::string> passedOver;
  EXPECT_EQ(Walk(root + "real/", {}, &passedOver),
            (std::vector<std::string>{"|a.srt", "|" + root + "other/t.smi"}));
  // The dangling link has a subtitle's name: it is told; the links to
  // folders have none.
  EXPECT_EQ(passedOver, std::vector<std::string>{root + "real/dangling.srt"});
}
#endif

TEST_F(FolderWalkTest, OutputsOfAnEarlierRunAndTheOutputFolderAreLeftOut) {
  for (const char* name : {"a.srt", "a.UTF8.srt", "e.KRCC.srt", "e.ENCC.srt", "s/b.UTF8.srt",
                           "out/a.UTF8.srt", "out/s/x.srt"}) {
    Make(name);
  }
  Make("e.smi", kSami);
  const std::vector<std::string> all{"|a.srt", "|e.smi", "out/|out/a.UTF8.srt",
                                     "out/s/|out/s/x.srt", "s/|s/b.UTF8.srt"};
  EXPECT_EQ(Walk(root), all);
  // However the output folder is spelt; the walked folder itself too.
  const std::vector<std::string> withoutOut{"|a.srt", "|e.smi", "s/|s/b.UTF8.srt"};
  EXPECT_EQ(Walk(root, root + "out"), withoutOut);
  EXPECT_EQ(Walk(root, root + "s/../out/"), withoutOut);
  EXPECT_EQ(Walk(root, root + "."), std::vector<std::string>{});
  EXPECT_EQ(Walk(root, root + "missing"), all);
}

// Files named like a SAMI file's outputs but not written by it are
// converted, and converting every file listed leaves a folder that lists
// the same files again.
TEST_F(FolderWalkTest, ASecondRunOverAConvertedFolderListsTheSameFiles) {
  constexpr char kCue[] = "1\r\n00:00:01,000 --> 00:00:02,000\r\nHi\r\n";
  Make("Show.S01E01.smi", kSami);
  Make("Show.S01E01.eng.srt", kCue);
  Make("Show.S01E01.720p.WEB-DL.srt", kCue);
  const std::vector<std::string> inputs{"|Show.S01E01.720p.WEB-DL.srt", "|Show.S01E01.eng.srt",
                                        "|Show.S01E01.smi"};
  ASSERT_EQ(Walk(root), inputs);
  for (const std::string& input : inputs) {
    const std::u16string path = Text(root + input.substr(1));
    const InputFormat* format = FormatOfFile(path);
    ASSERT_NE(format, nullptr);
    EXPECT_TRUE(format->convert(path, SystemFileSystem(), {}).Succeeded());
  }
  EXPECT_TRUE(std::filesystem::exists(folder / "Show.S01E01.eng.UTF8.srt"));
  EXPECT_TRUE(std::filesystem::exists(folder / "Show.S01E01.KRCC.srt"));
  EXPECT_EQ(Walk(root), inputs);
}

}  // namespace
}  // namespace carvelin
