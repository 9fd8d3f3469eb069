#include "MiddleElision.h"

#include "platform/PathRules.h"

namespace carvelin::win {

namespace {

constexpr std::u16string_view kEllipsis = u"\u2026";

std::u16string Joined(std::u16string_view head, std::u16string_view tail) {
  std::u16string text(head);
  text += kEllipsis;
  text += tail;
  return text;
}

}  // namespace

std::u16string ElideFolderMiddle(std::u16string_view folder, int width,
                                 const std::function<int(std::u16string_view)>& measure) {
  if (measure(folder) <= width) return std::u16string(folder);
  // The last folder: from the separator before the one that ends it.
  std::u16string_view trimmed = folder;
  if (!trimmed.empty() && IsPathSeparator(trimmed.back())) trimmed.remove_suffix(1);
  const std::size_t before = LastPathSeparator(trimmed);
  const std::size_t tailAt = before == std::u16string_view::npos ? 0 : before + 1;
  const std::u16string_view tail = folder.substr(tailAt);
  if (measure(Joined({}, tail)) <= width) {
    // The longest beginning that still fits (the widths grow with it).
    std::size_t fits = 0;
    std::size_t over = tailAt;
    while (over - fits > 1) {
      const std::size_t mid = fits + (over - fits) / 2;
      if (measure(Joined(folder.substr(0, mid), tail)) <= width) {
        fits = mid;
      } else {
        over = mid;
      }
    }
    return Joined(folder.substr(0, fits), tail);
  }
  // Not even the last folder fits: the end of it, as much as fits.
  std::size_t from = tailAt;
  std::size_t to = folder.size();
  while (to - from > 1) {
    const std::size_t mid = from + (to - from) / 2;
    if (measure(Joined({}, folder.substr(mid))) <= width) {
      to = mid;
    } else {
      from = mid;
    }
  }
  return Joined({}, folder.substr(to));
}

}  // namespace carvelin::win
