/*
 * Turns Win32 error numbers into std::error_code values. SystemErrorCode folds the common numbers
 * into generic codes and keeps the rest as they are under a category whose message is fetched from
 * the system only when asked for. ReservedNameCode supplies a separate error for names that
 * IsReservedDeviceName matches. Both categories are function-local statics, since an error_code
 * keeps only a pointer to its category and compares it by address.
 */
#include "platform/SystemError_win32.h"

#include <string>

namespace carvelin::detail {

namespace {

// The system's text for a Win32 error, as UTF-8 without the line end and
// full stop it closes with.
std::string SystemText(DWORD error) {
  wchar_t* text = nullptr;
  // Inserts such as %1 stay in the text as written, because no arguments are passed to fill them.
  const DWORD flags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  // The user's own language first, then whichever the system has.
  DWORD n = FormatMessageW(flags, nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                           reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (n == 0) {
    n = FormatMessageW(flags, nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  }
  std::wstring wide;
  if (n != 0 && text != nullptr) wide.assign(text, n);
  // The system allocated this buffer, so it is released with LocalFree once the text has been
  // copied.
  if (text != nullptr) LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ')) {
    wide.pop_back();
  }
  // Only a single full stop goes: "Access denied." loses it, while "Wait..." and a lone "." stay
  // whole.
  if (wide.size() > 1 && wide.back() == L'.' && wide[wide.size() - 2] != L'.') wide.pop_back();
  if (wide.empty()) return "Windows error " + std::to_string(error);
  const int size = static_cast<int>(wide.size());
  // The first call only measures. As the length is passed explicitly, no terminator is counted in
  // bytes.
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0)
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

class WindowsCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "windows"; }
  std::string message(int error) const override { return SystemText(static_cast<DWORD>(error)); }
};

class ReservedNameCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "reserved name"; }
  std::string message(int) const override {
    return "a name Windows keeps for a device (CON, PRN, AUX, NUL, COM1-9, LPT1-9)";
  }
};

const WindowsCategory& Windows() {
  static const WindowsCategory category;
  return category;
}

bool IsAsciiLetter(wchar_t c, wchar_t lower) { return c == lower || c == lower - 32; }

}  // namespace

std::error_code SystemErrorCode(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_ACCESS_DENIED:
      return std::make_error_code(std::errc::permission_denied);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return std::make_error_code(std::errc::not_enough_memory);
    case ERROR_WRITE_PROTECT:
      return std::make_error_code(std::errc::read_only_file_system);
    case ERROR_DIRECTORY:
      return std::make_error_code(std::errc::not_a_directory);
    // The reasons say "in use by another program" for it.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return std::make_error_code(std::errc::device_or_resource_busy);
    default:
      // The number is kept unchanged, and WindowsCategory::message casts it back to DWORD. Zero
      // also lands here and gives a code that tests false.
      return {static_cast<int>(error), Windows()};
  }
}

std::error_code ReservedNameCode() {
  static const ReservedNameCategory category;
  // The value only has to be nonzero, so that the code tests true as an error; message ignores it.
  return {1, category};
}

bool IsReservedDeviceName(std::wstring_view name) noexcept {
  // The first '.' counts, not the last: "con.tar.gz" gives "con", and "aux .txt" gives "aux" once
  // the blank is dropped.
  std::size_t end = name.find(L'.');
  if (end == std::wstring_view::npos) end = name.size();
  while (end > 0 && name[end - 1] == L' ') --end;
  const std::wstring_view stem = name.substr(0, end);
  // Reads three units of stem unchecked, so the size tests below must come before each call.
  const auto is = [&](const wchar_t* three) {
    return IsAsciiLetter(stem[0], three[0]) && IsAsciiLetter(stem[1], three[1]) &&
           IsAsciiLetter(stem[2], three[2]);
  };
  if (stem.size() == 3) return is(L"con") || is(L"prn") || is(L"aux") || is(L"nul");
  // Exactly one unit may follow the letters, so "COM10" and "COM0" are ordinary names.
  if (stem.size() == 4 && (is(L"com") || is(L"lpt"))) {
    const wchar_t digit = stem[3];
    return (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' ||
           digit == L'\u00B3';
  }
  return false;
}

}  // namespace carvelin::detail
