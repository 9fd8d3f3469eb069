#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/PathRules.h"
#include "platform/ShortcutResolver.h"
#include "support/TempFolder.h"

namespace carvelin {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// A tree with files, folders and links of every kind that a dropped or
// given path can be:
//   subs/movie.srt  subs/\xff.srt  subs/inner/
//   abs.srt -> <root>/subs/movie.srt      rel.srt -> subs/movie.srt
//   chain.srt -> rel.srt                  folder.srt -> subs/inner
//   odd.srt -> subs/\xff.srt              dangling.srt -> gone.srt
//   loop1.srt -> loop2.srt -> loop1.srt   linked -> subs
class ShortcutResolverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::canonical(folder.Path());
    fs::create_directories(root / "subs/inner");
    folder.Write("subs/movie.srt", "x");
    folder.Write("subs/\xff.srt", "x");
    fs::create_symlink(root / "subs/movie.srt", root / "abs.srt");
    fs::create_symlink("subs/movie.srt", root / "rel.srt");
    fs::create_symlink("rel.srt", root / "chain.srt");
    fs::create_symlink("subs/inner", root / "folder.srt");
    fs::create_symlink("subs/\xff.srt", root / "odd.srt");
    fs::create_symlink("gone.srt", root / "dangling.srt");
    fs::create_symlink("loop2.srt", root / "loop1.srt");
    fs::create_symlink("loop1.srt", root / "loop2.srt");
    fs::create_directory_symlink("subs", root / "linked");
  }

  std::u16string Resolve(const fs::path& relative) const {
    return ResolveShortcut(PathToText((root / relative).native())).path;
  }
  std::u16string Text(const fs::path& relative) const {
    return PathToText((root / relative).native());
  }

  TempFolder folder;
  fs::path root;
};

TEST_F(ShortcutResolverTest, LinkGivesTheCanonicalPathOfItsFinalTarget) {
  EXPECT_EQ(Resolve("abs.srt"), Text("subs/movie.srt"));
  EXPECT_EQ(Resolve("rel.srt"), Text("subs/movie.srt"));
  EXPECT_EQ(Resolve("chain.srt"), Text("subs/movie.srt"));
  EXPECT_EQ(Resolve("folder.srt"), Text("subs/inner"));
}

TEST_F(ShortcutResolverTest, TargetNameThatIsNotUtf8ComesBackAsItsOwnBytes) {
  EXPECT_EQ(PathFromText(Resolve("odd.srt")), (root / "subs/\xff.srt").native());
}

TEST_F(ShortcutResolverTest, RelativeLinkPathResolvesToAnAbsolutePath) {
  const fs::path before = fs::current_path();
  fs::current_path(root / "subs");
  const std::u16string resolved = ResolveShortcut(u"../rel.srt").path;
  fs::current_path(before);
  EXPECT_EQ(resolved, Text("subs/movie.srt"));
}

TEST_F(ShortcutResolverTest, AnythingElseGivesTheEmptyResult) {
  const char* const paths[] = {
      "subs/movie.srt",    // a file
      "subs/inner",        // a folder
      "missing.srt",       // nothing at all
      "dangling.srt",      // a link without a target
      "loop1.srt",         // links that lead to each other
      "linked/movie.srt",  // a file reached through a linked folder
  };
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Resolve(path), u"");
  }
  EXPECT_EQ(ResolveShortcut(u"").path, u"");
}

}  // namespace
}  // namespace carvelin
