#include "platform/SystemPath_win32.h"

#include <windows.h>

#include "platform/PathRules.h"

namespace carvelin::detail {

namespace {

// Below this the plain form works everywhere: MAX_PATH less the room a
// folder keeps for a "8.3" name (CreateDirectoryW's own limit).
constexpr std::size_t kShortEnough = MAX_PATH - 12;

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";

}  // namespace

std::wstring SystemPath(std::wstring path) {
  if (path.size() < kShortEnough || path.starts_with(kLongPrefix) || path.starts_with(L"\\\\.\\")) {
    return path;
  }
  // The long form is taken as it is written: the full path's own rules
  // (a relative path, '/', "." and "..") are applied here first.
  const DWORD need = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (need == 0) return path;
  std::wstring full(need, L'\0');
  const DWORD got = GetFullPathNameW(path.c_str(), need, full.data(), nullptr);
  if (got == 0 || got >= need) return path;
  full.resize(got);
  if (full.starts_with(kLongPrefix)) return full;
  if (full.starts_with(L"\\\\")) return std::wstring(kLongUncPrefix) + full.substr(2);
  return std::wstring(kLongPrefix) + full;
}

std::wstring SystemPath(std::u16string_view text) {
  std::wstring path = PathFromText(text);
  if (path.empty()) return path;
  return SystemPath(std::move(path));
}

}  // namespace carvelin::detail
