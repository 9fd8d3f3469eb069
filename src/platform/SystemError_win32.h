// Windows' own errors as the program reports them: the common ones as the
// portable codes, so that a reason reads as on every other platform ("No
// such file or directory"), a file held by another program as busy; every
// other error with the system's own text, fetched as UTF-16
// in the user's language (std::system_category() would fetch it in the
// ANSI code page, which then reads as garbage where it is not ASCII).
#pragma once

#include <windows.h>

#include <string_view>
#include <system_error>

namespace carvelin::detail {

// The error code for error, a GetLastError() value.
std::error_code SystemErrorCode(DWORD error);

// True for the errors of a file that another program holds open without
// sharing it (or a range of it locked).
constexpr bool IsHeldByAnother(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// The error of a name that Windows keeps for a device (see
// IsReservedDeviceName).
std::error_code ReservedNameCode();

// True when name, the last part of a path, is one Windows keeps for a
// device whatever its extension: CON, PRN, AUX, NUL, COM1 to COM9 and LPT1
// to LPT9 (also with ¹, ² or ³), in any case, before a '.' or trailing
// blanks. Such a name opens the device instead of a file.
bool IsReservedDeviceName(std::wstring_view name) noexcept;

}  // namespace carvelin::detail
