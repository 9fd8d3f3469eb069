// Path text on Windows: the system's paths are UTF-16 already, so the text
// is the path itself, unit for unit (a lone surrogate in a name included).
// Names compare as the file system compares them: ordinal, ignoring case.
#include <windows.h>

#include <functional>
#include <new>

#include "platform/PathRules.h"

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
  } catch (...) {
  }
  // Paths that compare equal have equal lengths, so this still holds, if
  // slowly.
  return path.size();
}

std::string TextToOutputBytes(std::u16string_view text) {
  std::string bytes;
  if (text.empty()) return bytes;
  // Each unit gives at most three bytes (a pair gives four for two units).
  if (text.size() > 0x7FFFFFFF / 3) throw std::bad_alloc();
  bytes.resize(text.size() * 3);
  const int n = WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const wchar_t*>(text.data()),
                                    static_cast<int>(text.size()), bytes.data(),
                                    static_cast<int>(bytes.size()), nullptr, nullptr);
  bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return bytes;
}

}  // namespace carvelin
