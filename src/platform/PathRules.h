// How paths cross between the operating system's own spelling and the
// program's path text, the separators that split a path into folder and
// name, and when two path texts name one file. The core knows paths only as path text
// (std::u16string); the conversions here are used once, where a path comes in (arguments, drops) or
// goes out to the system (the file system, printed paths).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace carvelin {

// The character that ends a folder in a path the program makes: '/' on
// POSIX, '\\' on Windows, where '/' separates folders too.
#if defined(_WIN32)
inline constexpr char16_t kPathSeparator = u'\\';
#else
inline constexpr char16_t kPathSeparator = u'/';
#endif

// True for a unit that ends a folder: '/', and on Windows '\\' as well.
constexpr bool IsPathSeparator(char16_t unit) noexcept {
  return unit == u'/' || unit == kPathSeparator;
}

// The index of the last separator in path, or npos when it has none: the
// name is what follows it, the folder what comes up to and including it.
constexpr std::size_t LastPathSeparator(std::u16string_view path) noexcept {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsPathSeparator(path[i - 1])) return i - 1;
  }
  return std::u16string_view::npos;
}

// True when a and b name one file as the file system compares names:
// exactly on POSIX, where names that differ in case are different files;
// ordinal with case ignored on Windows (CompareStringOrdinal). Never throws.
bool SamePathText(std::u16string_view a, std::u16string_view b) noexcept;

// A hash that is equal for any two paths SamePathText takes for one: of the
// path itself on POSIX, of its upper case on Windows. Never throws.
std::size_t PathTextHash(std::u16string_view path) noexcept;

// A path as the operating system spells it: bytes here, wide characters on
// Windows.
#if defined(_WIN32)
using NativePathChar = wchar_t;
#else
using NativePathChar = char;
#endif
using NativePath = std::basic_string<NativePathChar>;
using NativePathView = std::basic_string_view<NativePathChar>;

// The path text of a native path. On Windows it is the path's own UTF-16.
// On POSIX valid UTF-8 becomes the same characters;
// each byte that is not part of valid UTF-8 (a name in CP949 from a Windows
// archive) becomes the lone surrogate U+DC00 + byte, so that PathFromText
// gives the bytes back and no name is lost.
std::u16string PathToText(NativePathView path);

// The native path that PathToText turned into text, unit for unit on
// Windows (text holding U+0000 gives the empty path), byte for byte on
// POSIX: lone
// surrogates U+DC80..U+DCFF become the bytes 80..FF; other text is written
// as UTF-8. Text that no file name gives (U+0000, any other lone surrogate)
// yields the empty path, which names no file.
NativePath PathFromText(std::u16string_view text);

// Text as the bytes that a terminal, a pipe or a file expects of a program's
// output: on POSIX the path's own bytes (PathFromText), so that a name that
// is not valid UTF-8 prints as the system spells it; on Windows UTF-8, a
// lone surrogate becoming U+FFFD. Throws std::bad_alloc.
std::string TextToOutputBytes(std::u16string_view text);

}  // namespace carvelin
