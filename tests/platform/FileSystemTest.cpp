// The machine's file system: what a load refuses and why, and what a save
// leaves behind when it succeeds and when it fails.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <system_error>

#include "platform/FileSystem.h"
#include "platform/PathRules.h"
#include "support/TempFolder.h"
#include "textfile/TextBuffer.h"

namespace carvelin {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;

// The names in a folder, hidden ones included: a temporary file left behind
// shows here.
std::set<std::string> Names(const TempFolder& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.Path()))
    names.insert(entry.path().filename().native());
  return names;
}

// The path text of a path on the disk.
std::u16string Text(const fs::path& path) { return PathToText(path.native()); }

// A buffer holding text, for saving.
void Fill(CTextBuffer& buffer, const std::u16string& text) {
  auto units = std::make_unique<char16_t[]>(text.size() + 1);
  std::copy(text.begin(), text.end(), units.get());
  buffer.Attach(std::move(units), static_cast<std::int32_t>(text.size()));
}

// Sets the umask for one scope.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : m_old(::umask(mask)) {}
  ~ScopedUmask() { ::umask(m_old); }

 private:
  mode_t m_old;
};

TEST(SystemFileSystemRead, RefusesWhatIsNoReadableFile) {
  TempFolder dir;
  dir.Write("empty.srt", "");
  dir.Write("one.srt", "a");
  fs::create_directory(dir / "folder.srt");
  ASSERT_EQ(::mkfifo((dir / "pipe.srt").c_str(), 0600), 0);
  fs::create_symlink(dir / "nowhere", dir / "dangling.srt");

  using Kind = FileError::Kind;
  struct Case {
    const char* name;
    Kind kind;
    std::error_code system;
  };
  // A pipe would block a plain open forever; it is refused at once. Files
  // of fewer than 2 bytes are read, but hold no text.
  const Case cases[] = {
      {"missing.srt", Kind::kMissing, std::make_error_code(std::errc::no_such_file_or_directory)},
      {"missing/a.srt", Kind::kMissing, std::make_error_code(std::errc::no_such_file_or_directory)},
      {"one.srt/a.srt", Kind::kMissing, std::make_error_code(std::errc::not_a_directory)},
      {"dangling.srt", Kind::kMissing, std::make_error_code(std::errc::no_such_file_or_directory)},
      {"folder.srt", Kind::kNotRegularFile, std::make_error_code(std::errc::is_a_directory)},
      {"pipe.srt", Kind::kNotRegularFile, {}},
      {"empty.srt", Kind::kNone, {}},
      {"one.srt", Kind::kNone, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileBytes bytes;
    const FileError error = SystemFileSystem().ReadAll(Text(dir / c.name), bytes);
    EXPECT_EQ(error.kind, c.kind);
    EXPECT_EQ(error.system, c.system);
    EXPECT_EQ(bytes.size(), c.kind == Kind::kNone ? fs::file_size(dir / c.name) : 0u);

    CTextBuffer buffer;
    EXPECT_EQ(buffer.Load(Text(dir / c.name)), 0);
    EXPECT_EQ(buffer.LoadFile(Text(dir / c.name)).kind, c.kind);
    EXPECT_EQ(buffer.m_pszText, nullptr);
    EXPECT_EQ(buffer.m_nLength, 0);
  }
}

TEST(SystemFileSystemRead, GivesTheBytesWithTwoZerosBehind) {
  TempFolder dir;
  dir.Write("a.srt", "ab\xFF");
  FileBytes bytes;
  ASSERT_FALSE(SystemFileSystem().ReadAll(Text(dir / "a.srt"), bytes));
  ASSERT_EQ(bytes.size(), 3u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 5),
            std::string("ab\xFF\0\0", 5));
}

TEST(SystemFileSystemRead, RefusesTwoGibibytesUnread) {
  TempFolder dir;
  for (const off_t size : {off_t{1} << 31, (off_t{1} << 31) + 7}) {
    SCOPED_TRACE(size);
    const fs::path path = dir.Write("huge.smi", "");
    // A sparse file: no disk space is used, and reading it would still
    // mean allocating and filling 2 GiB.
    if (::truncate(path.c_str(), size) != 0)
      GTEST_SKIP() << "the file system refuses a sparse file of that size";
    FileBytes bytes;
    EXPECT_EQ(SystemFileSystem().ReadAll(Text(path), bytes).kind, FileError::Kind::kTooLarge);
    EXPECT_EQ(bytes.size(), 0u);
    CTextBuffer buffer;
    EXPECT_EQ(buffer.Load(Text(path)), 0);
  }
}

TEST(SystemFileSystemSave, WritesWholeFileWithUsualPermissions) {
  TempFolder dir;
  // More than one block of output, so the file is written in several parts.
  std::u16string text;
  std::string expected = "\xEF\xBB\xBF";
  for (int i = 0; i < 100000; ++i) {
    text += u"\uD55C\r";
    expected += "\xED\x95\x9C\r\n";
  }
  CTextBuffer buffer;
  Fill(buffer, text);
  for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
    SCOPED_TRACE(mask);
    ScopedUmask umask(mask);
    const fs::path path = dir / "out.srt";
    ASSERT_EQ(buffer.SaveUtf8(Text(path)), 1);
    EXPECT_EQ(dir.Read("out.srt"), expected);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(Names(dir), std::set<std::string>{"out.srt"});
    fs::remove(path);
  }
}

TEST(SystemFileSystemSave, ReplacesAnEarlierFile) {
  TempFolder dir;
  dir.Write("out.srt", "an older and longer file");
  CTextBuffer buffer;
  Fill(buffer, u"new");
  ASSERT_EQ(buffer.SaveUtf8(Text(dir / "out.srt")), 1);
  EXPECT_EQ(dir.Read("out.srt"), "\xEF\xBB\xBFnew");
  EXPECT_EQ(Names(dir), std::set<std::string>{"out.srt"});
}

TEST(SystemFileSystemSave, NameNearTheLengthLimit) {
  TempFolder dir;
  const std::string name = std::string(251, 'x') + ".srt";
  CTextBuffer buffer;
  Fill(buffer, u"a");
  ASSERT_EQ(buffer.SaveUtf8(Text(dir / name)), 1);
  EXPECT_EQ(dir.Read(name),
            "\xEF\xBB\xBF"
            "a");
  EXPECT_EQ(Names(dir), std::set<std::string>{name});
}

TEST(SystemFileSystemSave, FailureLeavesNoFileBehind) {
  struct Case {
    const char* name;
    std::function<void(const TempFolder&)> setUp;
    fs::path target;  // in the folder
    std::errc error;
  };
  const Case cases[] = {
      {"name taken by a folder",
       [](const TempFolder& d) {
         fs::create_directory(d / "out.srt");
         d.Write("out.srt/inside", "kept");
       },
       "out.srt", std::errc::is_a_directory},
      {"folder is gone", [](const TempFolder&) {}, "gone/out.srt",
       std::errc::no_such_file_or_directory},
      {"folder is a file", [](const TempFolder& d) { d.Write("file", "kept"); }, "file/out.srt",
       std::errc::not_a_directory},
      {"name of a folder", [](const TempFolder&) {}, "out.srt/..", std::errc::is_a_directory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    c.setUp(dir);
    const std::set<std::string> before = Names(dir);
    CTextBuffer buffer;
    Fill(buffer, u"text");
    EXPECT_EQ(buffer.SaveUtf8(Text(dir / c.target)), 0);
    const FileError error = buffer.SaveUtf8File(Text(dir / c.target));
    EXPECT_EQ(error.kind, FileError::Kind::kCannotWrite);
    EXPECT_EQ(error.system, c.error);
    EXPECT_EQ(Names(dir), before);
    if (fs::is_directory(dir / "out.srt")) {
      EXPECT_EQ(dir.Read("out.srt/inside"), "kept");
    }
  }
}

TEST(SystemFileSystemSave, WriteErrorKeepsTheEarlierFile) {
  TempFolder dir;
  dir.Write("out.srt", "earlier");
  CTextBuffer buffer;
  Fill(buffer, std::u16string(1 << 20, u'a'));

  // A file-size limit makes the write fail part-way (EFBIG) instead of
  // killing the process.
  struct sigaction ignore {};
  struct sigaction old {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &old), 0);
  rlimit oldLimit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
  rlimit limit = oldLimit;
  limit.rlim_cur = 64 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  const FileError saved = buffer.SaveUtf8File(Text(dir / "out.srt"));
  ::setrlimit(RLIMIT_FSIZE, &oldLimit);
  ::sigaction(SIGXFSZ, &old, nullptr);

  EXPECT_EQ(saved.kind, FileError::Kind::kCannotWrite);
  EXPECT_EQ(saved.system, std::errc::file_too_large);
  EXPECT_EQ(dir.Read("out.srt"), "earlier");
  EXPECT_EQ(Names(dir), std::set<std::string>{"out.srt"});
}

// Until the commit, the target is not there or holds its earlier bytes,
// whether the file is written unnamed (the target is new) or under a
// temporary name; a file never committed leaves nothing behind, a
// committed one only the target.
TEST(SystemFileSystemSave, TargetIsSeenOnlyWhole) {
  struct Case {
    const char* name;
    const char* earlier;  // null: no earlier file
    bool commit;
  };
  const Case cases[] = {
      {"new target, committed", nullptr, true},
      {"new target, dropped", nullptr, false},
      {"earlier target, committed", "earlier", true},
      {"earlier target, dropped", "earlier", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    if (c.earlier != nullptr) dir.Write("out.srt", c.earlier);
    const std::set<std::string> before = Names(dir);
    {
      std::unique_ptr<IOutputFile> file;
      ASSERT_FALSE(SystemFileSystem().CreateReplacing(Text(dir / "out.srt"), file));
      ASSERT_NE(file, nullptr);
      EXPECT_TRUE(file->Write("abc", 3));
      EXPECT_TRUE(file->Write("def", 3));
      if (c.earlier == nullptr) {
        EXPECT_FALSE(fs::exists(dir / "out.srt"));
      } else {
        EXPECT_EQ(dir.Read("out.srt"), c.earlier);
      }
      if (c.commit) {
        EXPECT_FALSE(file->Commit());
      }
    }
    if (c.commit) {
      EXPECT_EQ(dir.Read("out.srt"), "abcdef");
      EXPECT_EQ(Names(dir), std::set<std::string>{"out.srt"});
    } else {
      EXPECT_EQ(Names(dir), before);
      if (c.earlier != nullptr) {
        EXPECT_EQ(dir.Read("out.srt"), c.earlier);
      }
    }
  }
}

// A file of the target's name that appears while the output is written (a
// second writer) is replaced whole by the commit.
TEST(SystemFileSystemSave, TargetThatAppearsMeanwhileIsReplaced) {
  TempFolder dir;
  std::unique_ptr<IOutputFile> file;
  ASSERT_FALSE(SystemFileSystem().CreateReplacing(Text(dir / "out.srt"), file));
  EXPECT_TRUE(file->Write("mine", 4));
  dir.Write("out.srt", "theirs, and longer");
  EXPECT_FALSE(file->Commit());
  EXPECT_EQ(dir.Read("out.srt"), "mine");
  EXPECT_EQ(Names(dir), std::set<std::string>{"out.srt"});
}

// A killed run can leave a temporary of ours beside an output it was
// replacing (between naming the new bytes and renaming them over the old
// ones). The next write of that output removes it; names that are not
// ours, or are the temporaries of another output, stay.
TEST(SystemFileSystemSave, LeftoverTemporaryGoesWithTheNextWriteOfItsTarget) {
  struct Case {
    const char* name;
    bool removed;
  };
  const Case cases[] = {
      {".out.srt.carvelin-Ab3xYz", true},
      {".out.srt.carvelin-000000", true},
      {".out.srt.carvelin-Ab3xY", false},    // five letters: not ours
      {".out.srt.carvelin-Ab3xYz9", false},  // seven
      {".out.srt.carvelin-Ab3-Yz", false},
      {".other.srt.carvelin-Ab3xYz", false},  // another output's
      {".out.srt.PdcnhS", false},             // a user's, or an older program's
      {"out.srt.carvelin-Ab3xYz", false},
  };
  TempFolder dir;
  dir.Write("out.srt", "earlier");
  std::set<std::string> expected{"out.srt"};
  for (const Case& c : cases) {
    dir.Write(c.name, "left");
    if (!c.removed) expected.insert(c.name);
  }
  std::unique_ptr<IOutputFile> file;
  ASSERT_FALSE(SystemFileSystem().CreateReplacing(Text(dir / "out.srt"), file));
  EXPECT_TRUE(file->Write("new", 3));
  EXPECT_FALSE(file->Commit());
  EXPECT_EQ(dir.Read("out.srt"), "new");
  EXPECT_EQ(Names(dir), expected);
}

// Whether names ignore case is asked of the folder itself, whether it holds
// files, is empty (a file of ours is made and removed for the question) or
// is not made yet (the folder above it answers). This disk keeps case
// apart; the disks that ignore it are tried in the command-line tests.
TEST(SystemFileSystemCase, TheFolderIsAskedAndKeepsNothing) {
  TempFolder dir;
  fs::create_directory(dir / "empty");
  fs::create_directory(dir / "full");
  dir.Write("full/Movie.smi", "");
  IFileSystem& system = SystemFileSystem();
  EXPECT_FALSE(system.NamesIgnoreCase(Text(dir / "empty" / "x.srt")));
  EXPECT_FALSE(system.NamesIgnoreCase(Text(dir / "full" / "x.srt")));
  EXPECT_FALSE(system.NamesIgnoreCase(Text(dir / "not" / "made" / "x.srt")));
  EXPECT_TRUE(fs::is_empty(dir / "empty"));
  EXPECT_EQ(Names(dir), (std::set<std::string>{"empty", "full"}));
}

}  // namespace
}  // namespace carvelin
