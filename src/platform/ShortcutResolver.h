// Resolution of the platform's shortcuts: on POSIX, symbolic links; on
// Windows, shell shortcuts (.lnk files), symbolic links and junctions.
#pragma once

#include <string>
#include <string_view>

namespace carvelin {

struct ShortcutTarget {
  // The target's path, or empty: no shortcut, or one to nothing or to no
  // file-system path, and the caller keeps the path as it was given.
  std::u16string path;
  // True when memory ran out before the path was known to be a shortcut or
  // not: path is empty, and the given path must not be taken for a file.
  bool outOfMemory = false;
};

// When path names a shortcut, the path of its target: on POSIX the
// canonical absolute path of a symbolic link's final target, every link
// resolved; on Windows the target of a .lnk file as the shell reads it, or
// the final path of a symbolic link or junction.
[[nodiscard]] ShortcutTarget ResolveShortcut(std::u16string_view path) noexcept;

}  // namespace carvelin
