// How paths cross between the operating system's bytes and the program's
// UTF-16 text, and the separator that splits a path into folder and name.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace carvelin {

// The character that ends a folder in a path: '/' here, '\\' on Windows.
inline constexpr char16_t kPathSeparator = u'/';

// The text of a path as the operating system spells it. Valid UTF-8 becomes
// the same characters; each byte that is not part of valid UTF-8 becomes the
// lone surrogate U+DC00 + byte, so that PathFromText gives the bytes back.
std::u16string PathToText(const std::filesystem::path& path);

// The path that PathToText turned into text, byte for byte. Lone surrogates
// U+DC80..U+DCFF become the bytes 80..FF; other text is written as UTF-8.
// Text that no file name gives (U+0000, any other lone surrogate) yields the
// empty path, which names no file.
std::filesystem::path PathFromText(std::u16string_view text);

}  // namespace carvelin
