// Resolution of the platform's shortcuts: on POSIX, symbolic links.
#pragma once

#include <string>
#include <string_view>

namespace carvelin {

// When path names a shortcut (a symbolic link), the canonical absolute path
// of its final target, every link resolved; otherwise the empty string, and
// the caller keeps the path as it was given. Never throws.
std::u16string ResolveShortcut(std::u16string_view path);

}  // namespace carvelin
