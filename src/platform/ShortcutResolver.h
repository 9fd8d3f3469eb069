// Resolution of the platform's shortcuts: on POSIX, symbolic links; on
// Windows, shell shortcuts (.lnk files), symbolic links and junctions.
#pragma once

#include <string>
#include <string_view>

namespace carvelin {

// When path names a shortcut, the path of its target: on POSIX the
// canonical absolute path of a symbolic link's final target, every link
// resolved; on Windows the target of a .lnk file as the shell reads it, or
// the final path of a symbolic link or junction. Otherwise (no shortcut, a
// shortcut to nothing or to no file-system path) the empty string, and the
// caller keeps the path as it was given. Never throws.
std::u16string ResolveShortcut(std::u16string_view path);

}  // namespace carvelin
