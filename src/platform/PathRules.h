// How paths cross between the operating system's own spelling and the
// program's path text, and the separator that splits a path into folder and
// name. The core knows paths only as path text (std::u16string); the
// conversions here are used once, where a path comes in (arguments, drops)
// or goes out to the system (the file system, printed paths).
#pragma once

#include <string>
#include <string_view>

namespace carvelin {

// The character that ends a folder in a path: '/' here, '\\' on Windows.
inline constexpr char16_t kPathSeparator = u'/';

// A path as the operating system spells it: bytes here, wide characters on
// Windows.
#if defined(_WIN32)
using NativePathChar = wchar_t;
#else
using NativePathChar = char;
#endif
using NativePath = std::basic_string<NativePathChar>;
using NativePathView = std::basic_string_view<NativePathChar>;

// The path text of a native path. Valid UTF-8 becomes the same characters;
// each byte that is not part of valid UTF-8 (a name in CP949 from a Windows
// archive) becomes the lone surrogate U+DC00 + byte, so that PathFromText
// gives the bytes back and no name is lost.
std::u16string PathToText(NativePathView path);

// The native path that PathToText turned into text, byte for byte. Lone
// surrogates U+DC80..U+DCFF become the bytes 80..FF; other text is written
// as UTF-8. Text that no file name gives (U+0000, any other lone surrogate)
// yields the empty path, which names no file.
NativePath PathFromText(std::u16string_view text);

}  // namespace carvelin
