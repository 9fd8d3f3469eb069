#include "textfile/LineEnds.h"

namespace carvelin::detail {

std::size_t FoldLineEnds(char16_t* text, std::size_t count) noexcept {
  // Up to the first LF every unit stays where it is, so that stretch is only
  // read; most texts without LF are never written to. Folding starts at the
  // unit before that LF, which may be its CR.
  std::size_t r = 0;
  while (r < count && text[r] != 0 && text[r] != u'\n') ++r;
  if (r > 0) --r;
  LineEndFolder folder;
  char16_t* out = text + r;
  for (; r < count && text[r] != 0; ++r) out = folder.Put(out, text[r]);
  *out = 0;
  return static_cast<std::size_t>(out - text);
}

}  // namespace carvelin::detail
