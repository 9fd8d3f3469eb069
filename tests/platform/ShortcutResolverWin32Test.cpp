// Shell shortcuts on Windows: a .lnk file is listed as its target; anything
// else that is no shortcut gives nothing, and the dropped path stays.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/PathRules.h"
#include "platform/ShortcutResolver.h"
#include "support/ShellShortcut_win32.h"
#include "support/TempFolder.h"

namespace carvelin {
namespace {

namespace fs = std::filesystem;

std::u16string Text(const fs::path& path) { return PathToText(path.native()); }

using testing::MakeShellShortcut;

TEST(Win32Shortcuts, ShortcutGivesItsTarget) {
  testing::TempFolder dir;
  fs::create_directory(dir / "subs");
  const fs::path movie = dir.Write(fs::path(L"subs") / fs::path(L"봄날 01화.srt"), "x");
  ASSERT_TRUE(MakeShellShortcut(dir / "movie.lnk", movie));
  ASSERT_TRUE(MakeShellShortcut(dir / "Upper.LNK", movie));
  EXPECT_EQ(ResolveShortcut(Text(dir / "movie.lnk")).path, Text(movie));
  EXPECT_EQ(ResolveShortcut(Text(dir / "Upper.LNK")).path, Text(movie));
}

TEST(Win32Shortcuts, WhatIsNoShortcutGivesNothing) {
  testing::TempFolder dir;
  dir.Write("movie.srt", "x");
  dir.Write("broken.lnk", "not a shell link at all");
  dir.Write("movie.srt.lnk.srt", "x");
  for (const fs::path& path : {dir / "movie.srt", dir / "broken.lnk", dir / "missing.lnk",
                               dir / "movie.srt.lnk.srt", dir.Path()}) {
    SCOPED_TRACE(path.string());
    EXPECT_EQ(ResolveShortcut(Text(path)).path, u"");
  }
  EXPECT_EQ(ResolveShortcut(u"").path, u"");
}

}  // namespace
}  // namespace carvelin
