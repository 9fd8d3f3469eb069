#include "textfile/LineEnds.h"

namespace carvelin::detail {

std::size_t FoldLineEnds(char16_t* text, std::size_t count) noexcept {
  // Up to the first LF every unit stays where it is, so that stretch is only
  // read; most texts without LF are never written to.
  std::size_t r = 0;
  while (r < count && text[r] != 0 && text[r] != u'\n') ++r;
  std::size_t w = r;
  bool afterCr = r > 0 && text[r - 1] == u'\r';
  for (; r < count; ++r) {
    const char16_t u = text[r];
    if (u == 0) break;
    if (u == u'\n') {
      if (!afterCr) text[w++] = u'\r';
      afterCr = false;
      continue;
    }
    text[w++] = u;
    afterCr = u == u'\r';
  }
  text[w] = 0;
  return w;
}

}  // namespace carvelin::detail
