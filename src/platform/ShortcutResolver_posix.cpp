#include <filesystem>
#include <new>
#include <system_error>

#include "platform/PathRules.h"
#include "platform/ShortcutResolver.h"

namespace carvelin {

ShortcutTarget ResolveShortcut(std::u16string_view path) noexcept {
  try {
    if (path.empty()) return {};
    const std::filesystem::path link = PathFromText(path);
    std::error_code ec;
    // Only the last component counts: a path through a linked folder is not
    // itself a shortcut and stays as it was given.
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(link, ec))) return {};
    // A dangling or looping link has no final target; the link's own path
    // stays, and its conversion fails.
    const std::filesystem::path target = std::filesystem::canonical(link, ec);
    if (ec) return {};
    return {PathToText(target.native()), false};
  } catch (const std::bad_alloc&) {
    return {{}, true};
  }
}

}  // namespace carvelin
