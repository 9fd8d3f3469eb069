// Rewriting a caption line by line, each line through a step of its own,
// with the lines that are then empty or blank dropped: no output holds a
// line that shows nothing.
#pragma once

#include <string>
#include <string_view>

#include "cues/BlankLine.h"

namespace carvelin::detail {

// Appends to out the lines of text (separated by single CRs), each rewritten
// by rewriteLine(line, out) and kept only when it shows something, joined by
// single CRs. May throw std::bad_alloc.
template <typename RewriteLine>
void AppendShownLines(std::u16string_view text, std::u16string& out, RewriteLine rewriteLine) {
  const std::size_t first = out.size();
  std::size_t begin = 0;
  for (;;) {
    const std::size_t cr = text.find(u'\r', begin);
    const std::u16string_view line = text.substr(
        begin, cr == std::u16string_view::npos ? std::u16string_view::npos : cr - begin);
    const std::size_t lineStart = out.size();
    if (lineStart > first) out += u'\r';
    const std::size_t lineBegin = out.size();
    rewriteLine(line, out);
    if (IsBlankLine(std::u16string_view(out).substr(lineBegin))) out.resize(lineStart);
    if (cr == std::u16string_view::npos) return;
    begin = cr + 1;
  }
}

}  // namespace carvelin::detail
