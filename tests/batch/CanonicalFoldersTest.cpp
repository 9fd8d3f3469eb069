#include <gtest/gtest.h>

#include <map>
#include <string>

#include "batch/CanonicalFolders.h"

namespace carvelin {
namespace {

// Resolves the spellings it knows, counting every question.
class SpellingFileSystem final : public IFileSystem {
 public:
  FileError ReadAll(std::u16string_view, FileBytes&) override { return {}; }
  FileError CreateReplacing(std::u16string_view, std::unique_ptr<IOutputFile>&) override {
    return {};
  }
  std::u16string CanonicalFolder(std::u16string_view folder) override {
    ++asked[std::u16string(folder)];
    if (folder == u"d/" || folder == u"./d/" || folder == u"link/") return u"/abs/d/";
    if (folder.empty()) return u"/abs/";
    return std::u16string(folder);
  }

  std::map<std::u16string, int> asked;
};

TEST(CanonicalFolders, EachSpellingIsAskedOnceAndNamesKeepTheirText) {
  SpellingFileSystem fs;
  CanonicalFolders folders(fs);

  EXPECT_EQ(folders.PathOf(u"d/a.srt"), u"/abs/d/a.srt");
  EXPECT_EQ(folders.PathOf(u"./d/a.srt"), u"/abs/d/a.srt");
  EXPECT_EQ(folders.PathOf(u"link/A.srt"), u"/abs/d/A.srt");
  EXPECT_EQ(folders.PathOf(u"a.srt"), u"/abs/a.srt");
  EXPECT_EQ(folders.PathOf(u"d/b.smi"), u"/abs/d/b.smi");
  EXPECT_EQ(folders.Of(u"d/"), u"/abs/d/");
  EXPECT_EQ(folders.Of(u"/other/"), u"/other/");

  EXPECT_EQ(fs.asked, (std::map<std::u16string, int>{
                          {u"", 1}, {u"./d/", 1}, {u"/other/", 1}, {u"d/", 1}, {u"link/", 1}}));
}

}  // namespace
}  // namespace carvelin
