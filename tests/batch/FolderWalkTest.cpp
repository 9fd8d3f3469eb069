// The files a walk over a folder lists: their order and depth, links, the
// outputs of earlier runs left out, and the output folder never searched.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch/FolderWalk.h"
#include "platform/PathRules.h"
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
      SystemFileSystem(), Text(root), Text(skipped), found,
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

TEST(OwnOutputs, OutputsBesideTheirInputsAreFound) {
  struct Case {
    const char* name;
    std::vector<std::u16string_view> names;
    std::vector<bool> exact;       // names compared exactly (POSIX)
    std::vector<bool> ignoreCase;  // names compared ignoring A-Z case (Windows)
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
      {"SAMI outputs: classes, languages, numbers, the empty class",
       {u"e.smi", u"e.KRCC.srt", u"e.ko.srt", u"e.kr.2.srt", u"e..srt", u"e.srt"},
       {false, true, true, true, true, false},
       {false, true, true, true, true, false}},
      {"the input's extension in any case",
       {u"A.SRT", u"A.UTF8.srt", u"B.SMI", u"B.KRCC.srt"},
       {false, true, false, true},
       {false, true, false, true}},
      {"names that differ in case",
       {u"a.srt", u"A.UTF8.srt", u"a.utf8.srt", u"e.smi", u"E.KRCC.srt", u"e.KRCC.SRT"},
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
    EXPECT_EQ(OwnOutputs(c.names, false), systemIgnoresCase ? c.ignoreCase : c.exact);
    EXPECT_EQ(OwnOutputs(c.names, true), c.ignoreCase);
  }
}

class FolderWalkTest : public ::testing::Test {
 protected:
  void SetUp() override { root = std::filesystem::canonical(folder.Path()).string() + "/"; }

  void Make(const std::string& name) {
    std::filesystem::create_directories((folder / name).parent_path());
    folder.Write(name, "x");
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
  for (const char* name : {"a.srt", "a.UTF8.srt", "e.smi", "e.KRCC.srt", "e.ENCC.srt",
                           "s/b.UTF8.srt", "out/a.UTF8.srt", "out/s/x.srt"}) {
    Make(name);
  }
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

}  // namespace
}  // namespace carvelin
