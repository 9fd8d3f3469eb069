// The Windows file system on a real disk: every byte goes through as it is
// (no text mode), a save replaces its target in one step or not at all, and
// what is no disk file is refused.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/PathRules.h"
#include "platform/SystemError_win32.h"
#include "platform/SystemPath_win32.h"
#include "support/HeldFile_win32.h"
#include "support/TempFolder.h"

namespace carvelin {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

std::u16string Text(const fs::path& path) { return PathToText(path.native()); }

FileError Save(const fs::path& target, std::string_view bytes) {
  std::unique_ptr<IOutputFile> file;
  if (FileError e = SystemFileSystem().CreateReplacing(Text(target), file)) return e;
  if (!file->Write(bytes.data(), bytes.size())) return file->Commit();
  return file->Commit();
}

std::string Read(const fs::path& path, FileError* error = nullptr) {
  FileBytes bytes;
  const FileError e = SystemFileSystem().ReadAll(Text(path), bytes);
  if (error != nullptr) *error = e;
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::vector<std::wstring> Names(const fs::path& folder) {
  std::vector<std::wstring> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// An owner that opens path with the given access and sharing, and closes it
// at the end of the scope.
class OpenFile {
 public:
  OpenFile(const fs::path& path, DWORD access, DWORD share)
      : m_h(CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~OpenFile() {
    if (m_h != INVALID_HANDLE_VALUE) CloseHandle(m_h);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  bool IsOpen() const { return m_h != INVALID_HANDLE_VALUE; }

 private:
  HANDLE m_h;
};

// CR LF stays CR LF, a lone LF is not widened, and Ctrl-Z (1A) ends nothing:
// text mode would do all three.
TEST(Win32FileSystem, BytesRoundTripUnchanged) {
  TempFolder dir;
  const std::string bytes = std::string(
                                "a\r\nb\nc\x1A"
                                "d\r\r\n\0e",
                                13) +
                            "\xEF\xBB\xBF\xFF";
  ASSERT_FALSE(Save(dir / "out.srt", bytes));
  EXPECT_EQ(dir.Read("out.srt"), bytes);
  FileError error;
  EXPECT_EQ(Read(dir / "out.srt", &error), bytes);
  EXPECT_FALSE(error);
}

TEST(Win32FileSystem, SaveReplacesAnEarlierFileAndLeavesNothingElse) {
  TempFolder dir;
  dir.Write("out.srt", "an earlier, longer output");
  ASSERT_FALSE(Save(dir / "out.srt", "new"));
  EXPECT_EQ(dir.Read("out.srt"), "new");
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::wstring>{L"out.srt"}));
}

// A read-only target is not replaced: the save fails and leaves it, and no
// temporary file, behind.
TEST(Win32FileSystem, ReadOnlyTargetStaysAsItWas) {
  TempFolder dir;
  const fs::path target = dir.Write("out.srt", "kept");
  ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
  const FileError error = Save(target, "new");
  SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(error.kind, FileError::Kind::kCannotWrite);
  EXPECT_EQ(error.system, std::errc::permission_denied);
  EXPECT_EQ(dir.Read("out.srt"), "kept");
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::wstring>{L"out.srt"}));
}

// Another program's open file: one that shares nothing cannot be read, and
// cannot be replaced; one that shares reading and writing (an editor) can
// be read.
TEST(Win32FileSystem, SharingViolations) {
  TempFolder dir;
  const fs::path path = dir.Write("in.srt", "bytes");
  {
    const OpenFile exclusive(path, GENERIC_READ, 0);
    ASSERT_TRUE(exclusive.IsOpen());
    FileError error;
    EXPECT_EQ(Read(path, &error), "");
    EXPECT_EQ(error.kind, FileError::Kind::kUnreadable);
    EXPECT_EQ(error.system, std::errc::device_or_resource_busy);
    const FileError saved = Save(path, "new");
    EXPECT_EQ(saved.kind, FileError::Kind::kCannotWrite);
    EXPECT_EQ(saved.system, std::errc::device_or_resource_busy);
  }
  EXPECT_EQ(dir.Read("in.srt"), "bytes");
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::wstring>{L"in.srt"}));
  {
    const OpenFile editor(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(editor.IsOpen());
    FileError error;
    EXPECT_EQ(Read(path, &error), "bytes");
    EXPECT_FALSE(error);
  }
}

// A scanner or indexer that holds a just-written target for a moment does
// not fail the save: the rename is tried again for a short while. One that
// holds it longer fails it as in use, with the old bytes kept and no
// temporary file left.
TEST(Win32FileSystem, RenameWaitsForAProgramThatHoldsTheTarget) {
  TempFolder dir;
  const fs::path target = dir.Write("out.srt", "old");
  {
    const testing::HeldByAnotherProcess scanner(target, 50);
    ASSERT_TRUE(scanner.Held());
    EXPECT_FALSE(Save(target, "new"));
  }
  EXPECT_EQ(dir.Read("out.srt"), "new");
  {
    const testing::HeldByAnotherProcess indexer(target, 1500);
    ASSERT_TRUE(indexer.Held());
    const FileError error = Save(target, "newer");
    EXPECT_EQ(error.kind, FileError::Kind::kCannotWrite);
    EXPECT_EQ(error.system, std::errc::device_or_resource_busy);
  }
  EXPECT_EQ(dir.Read("out.srt"), "new");
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::wstring>{L"out.srt"}));
}

// The names Windows keeps for devices, with any extension, are refused
// with a reason of their own, for reading and for writing; names that only
// look like them are files like any other.
TEST(Win32FileSystem, ReservedDeviceNames) {
  for (const wchar_t* name : {L"con", L"CON.smi", L"nul.srt", L"Aux.KRCC.srt", L"prn.txt",
                              L"com1.srt", L"LPT9.smi", L"con .srt", L"com\u00B9.srt"}) {
    EXPECT_TRUE(detail::IsReservedDeviceName(name)) << fs::path(name).string();
  }
  for (const wchar_t* name : {L"console.srt", L"com0.srt", L"com10.srt", L"lpt.srt", L"xnul.srt",
                              L"nul_.srt", L"co.srt", L".con.srt", L""}) {
    EXPECT_FALSE(detail::IsReservedDeviceName(name)) << fs::path(name).string();
  }
  TempFolder dir;
  FileError error;
  EXPECT_EQ(Read(dir / "con.smi", &error), "");
  EXPECT_EQ(error.kind, FileError::Kind::kNotRegularFile);
  EXPECT_EQ(error.system, detail::ReservedNameCode());
  const FileError saved = Save(dir / "nul.KRCC.srt", "text");
  EXPECT_EQ(saved.kind, FileError::Kind::kCannotWrite);
  EXPECT_EQ(saved.system, detail::ReservedNameCode());
  EXPECT_NE(saved.system.message().find("device"), std::string::npos);
  EXPECT_TRUE(Names(dir.Path()).empty());
}

// The errors without a portable code keep the system's own text, whole and
// as UTF-8, in the user's language (the suite runs once more under a
// Korean locale).
TEST(Win32FileSystem, SystemErrorTextIsTheSystemsOwn) {
  for (const DWORD code : {ERROR_NOT_READY, ERROR_CRC, ERROR_INVALID_HANDLE}) {
    wchar_t* text = nullptr;
    ASSERT_NE(FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                             reinterpret_cast<wchar_t*>(&text), 0, nullptr),
              0u);
    std::wstring expected(text);
    LocalFree(text);
    while (!expected.empty() && (expected.back() == L'\n' || expected.back() == L'\r' ||
                                 expected.back() == L'.' || expected.back() == L' ')) {
      expected.pop_back();
    }
    const std::string message = detail::SystemErrorCode(code).message();
    EXPECT_EQ(fs::path(std::u8string(message.begin(), message.end())).wstring(), expected);
  }
  // Where the user's language is Korean, the text is Korean, not question
  // marks or the ANSI code page's bytes read as UTF-8.
  if (PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_KOREAN) {
    const std::string message = detail::SystemErrorCode(ERROR_INVALID_HANDLE).message();
    const std::wstring wide = fs::path(std::u8string(message.begin(), message.end())).wstring();
    EXPECT_TRUE(std::any_of(wide.begin(), wide.end(), [](wchar_t c) {
      return c >= 0xAC00 && c <= 0xD7A3;
    })) << message;
  }
}

// The long form of a path past 260 units: made absolute, separators and
// "." or ".." resolved, "\\?\UNC\" for a share; short paths as given.
TEST(Win32FileSystem, LongPathsTakeTheirLongForm) {
  const std::wstring a(120, L'a');
  const std::wstring b(150, L'b');
  struct Case {
    std::wstring path;
    std::wstring expected;
  };
  const Case cases[] = {
      {L"C:\\short\\x.srt", L"C:\\short\\x.srt"},
      {L"C:/" + a + L"/" + b, L"\\\\?\\C:\\" + a + L"\\" + b},
      {L"C:\\" + a + L"\\.\\x\\..\\" + b, L"\\\\?\\C:\\" + a + L"\\" + b},
      {L"\\\\server\\share\\" + a + L"\\" + b, L"\\\\?\\UNC\\server\\share\\" + a + L"\\" + b},
      {L"\\\\?\\C:\\" + a + L"\\" + b, L"\\\\?\\C:\\" + a + L"\\" + b},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detail::SystemPath(c.path), c.expected) << fs::path(c.path).string();
  }
  const std::wstring relative = a + L"\\" + b;
  wchar_t current[MAX_PATH] = {};
  ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, current), 0u);
  std::wstring folder = current;
  if (!folder.ends_with(L'\\')) folder += L'\\';
  EXPECT_EQ(detail::SystemPath(relative), L"\\\\?\\" + folder + relative);
}

TEST(Win32FileSystem, RefusesWhatIsNoDiskFile) {
  TempFolder dir;
  fs::create_directory(dir / "x.srt");
  struct Case {
    const char* name;
    std::u16string path;
    FileError::Kind kind;
  };
  const Case cases[] = {
      {"the null device", u"NUL", FileError::Kind::kNotRegularFile},
      {"the null device with an extension", u"NUL.srt", FileError::Kind::kNotRegularFile},
      {"a folder named like a subtitle file", Text(dir / "x.srt"),
       FileError::Kind::kNotRegularFile},
      {"nothing of that name", Text(dir / "missing.srt"), FileError::Kind::kMissing},
      {"a folder on the way missing", Text(dir / "gone" / "a.srt"), FileError::Kind::kMissing},
      {"text that names no file", u"a\0b.srt", FileError::Kind::kMissing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileBytes bytes;
    EXPECT_EQ(SystemFileSystem().ReadAll(c.path, bytes).kind, c.kind);
    EXPECT_EQ(bytes.size(), 0u);
  }
  FileBytes bytes;
  EXPECT_EQ(SystemFileSystem().ReadAll(Text(dir / "x.srt"), bytes).system,
            std::errc::is_a_directory);
  // Saving over the folder is refused, and says why.
  const FileError error = Save(dir / "x.srt", "new");
  EXPECT_EQ(error.kind, FileError::Kind::kCannotWrite);
  EXPECT_EQ(error.system, std::errc::is_a_directory);
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::wstring>{L"x.srt"}));
}

TEST(Win32FileSystem, RefusesTwoGibibytesUnread) {
  TempFolder dir;
  const fs::path path = dir / "big.srt";
  {
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD returned = 0;
    DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER size{};
    size.QuadPart = static_cast<LONGLONG>(IFileSystem::kMaxFileSize);
    const bool sized = SetFilePointerEx(h, size, nullptr, FILE_BEGIN) && SetEndOfFile(h);
    CloseHandle(h);
    if (!sized) GTEST_SKIP() << "this disk refuses a 2 GiB file";
  }
  FileError error;
  EXPECT_EQ(Read(path, &error), "");
  EXPECT_EQ(error.kind, FileError::Kind::kTooLarge);
}

// Korean names, and a path longer than the old 260-unit limit (which the
// manifest lifts where the system allows long paths).
TEST(Win32FileSystem, KoreanAndLongNames) {
  TempFolder dir;
  const fs::path korean = dir / fs::path(L"드라마 자막") / fs::path(L"봄날 01화.srt");
  fs::create_directory(korean.parent_path());
  ASSERT_FALSE(Save(korean, "한글"));
  EXPECT_EQ(Read(korean), "한글");

  // The folders and the file are made and removed by the system's calls
  // with the long-path prefix, which the standard library does not use.
  std::wstring longFolder = dir.Path().wstring();
  for (int i = 0; i < 3; ++i) {
    longFolder += L'\\' + std::wstring(100, static_cast<wchar_t>(L'a' + i));
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + longFolder).c_str(), nullptr));
  }
  const std::wstring longFile = longFolder + L'\\' + std::wstring(150, L'z') + L".srt";
  ASSERT_GT(longFile.size(), 400u);
  EXPECT_FALSE(Save(longFile, "long"));
  EXPECT_EQ(Read(longFile), "long");
  // Spelled with '/' and "..", which only the plain form resolves itself.
  std::wstring spelled = longFile;
  for (wchar_t& c : spelled) c = c == L'\\' ? L'/' : c;
  spelled.insert(longFolder.size(), L"/../" + longFolder.substr(longFolder.size() - 100));
  EXPECT_EQ(Read(spelled), "long");
  const std::wstring prefixed = L"\\\\?\\" + longFile;
  EXPECT_TRUE(DeleteFileW(prefixed.c_str()));
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(RemoveDirectoryW((L"\\\\?\\" + longFolder).c_str()));
    longFolder.resize(longFolder.size() - 101);
  }
}

// Two spellings of one folder give one text, so that a run that converts
// files side by side knows when two rows write the same file.
TEST(Win32FileSystem, CanonicalFolderIsOneTextPerFolder) {
  TempFolder dir;
  fs::create_directory(dir / "Subs");
  const std::u16string base = Text(dir.Path());
  const std::u16string canonical = SystemFileSystem().CanonicalFolder(base + u"\\Subs\\");
  EXPECT_TRUE(canonical.ends_with(u"\\Subs\\")) << TextToOutputBytes(canonical);
  for (const std::u16string& spelling :
       {base + u"/Subs/", base + u"\\.\\Subs\\", base + u"\\Subs\\..\\Subs/"}) {
    EXPECT_EQ(SystemFileSystem().CanonicalFolder(spelling), canonical)
        << TextToOutputBytes(spelling);
  }
  EXPECT_EQ(SystemFileSystem().CanonicalFolder(base + u"\\gone\\"), base + u"\\gone\\");
}

}  // namespace
}  // namespace carvelin
