// Path text on Windows: the system's paths are UTF-16 already, so the text
// is the path itself, unit for unit (a lone surrogate in a name included).
// Names compare as the file system compares them: ordinal, ignoring case.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <new>
#include <string>

#include "platform/FinalPath_win32.h"
#include "platform/PathRules.h"
#include "text/Utf8Encoder.h"

namespace carvelin {

std::u16string PathToText(NativePathView path) {
  return std::u16string(reinterpret_cast<const char16_t*>(path.data()), path.size());
}

NativePath PathFromText(std::u16string_view text) {
  // A zero unit would cut the name short at the system call, so the text
  // names no file.
  if (text.find(u'\0') != std::u16string_view::npos) return {};
  return NativePath(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}

bool SamePathText(std::u16string_view a, std::u16string_view b) noexcept {
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  // CompareStringOrdinal takes int lengths; a longer path names no file.
  if (a.size() > 0x7FFFFFFF) return a == b;
  return CompareStringOrdinal(reinterpret_cast<const wchar_t*>(a.data()),
                              static_cast<int>(a.size()),
                              reinterpret_cast<const wchar_t*>(b.data()),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::size_t PathTextHash(std::u16string_view path) noexcept {
  try {
    if (path.empty() || path.size() > 0x7FFFFFFF) return std::hash<std::u16string_view>{}(path);
    // The invariant upper case is the table the ordinal comparison above
    // folds with; each unit maps to one unit.
    std::u16string upper(path.size(), u'\0');
    const int size = static_cast<int>(path.size());
    if (LCMapStringEx(
            LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, reinterpret_cast<const wchar_t*>(path.data()),
            size, reinterpret_cast<wchar_t*>(upper.data()), size, nullptr, nullptr, 0) == size) {
      return std::hash<std::u16string>{}(upper);
    }
  } catch (const std::bad_alloc&) {
  }
  // Paths that compare equal have equal lengths, so this still holds, if
  // slowly.
  return path.size();
}

std::string TextToOutputBytes(std::u16string_view text) {
  // The encoder of the outputs, CRs kept: a lone surrogate half becomes
  // EF BF BD.
  std::string bytes(detail::MaxUtf8Bytes(text.size()), '\0');
  auto* const begin = reinterpret_cast<std::uint8_t*>(bytes.data());
  char16_t pendingHigh = 0;
  std::uint8_t* end =
      detail::EncodeUtf8UnitsKeepingCr(text.data(), text.size(), begin, pendingHigh);
  end = detail::FinishUtf8Units(end, pendingHigh);
  bytes.resize(static_cast<std::size_t>(end - begin));
  return bytes;
}

std::wstring FinalPathOf(HANDLE handle) {
  constexpr DWORD kLongestPath = 32768;
  std::wstring path(kLongestPath, L'\0');
  const DWORD n = GetFinalPathNameByHandleW(handle, path.data(), kLongestPath,
                                            FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (n == 0 || n >= kLongestPath) return {};
  path.resize(n);
  constexpr std::wstring_view kUnc = L"\\\\?\\UNC\\";
  constexpr std::wstring_view kLong = L"\\\\?\\";
  if (path.starts_with(kUnc)) {
    path.replace(0, kUnc.size(), L"\\\\");
  } else if (path.starts_with(kLong)) {
    path.erase(0, kLong.size());
  }
  return path;
}

}  // namespace carvelin
