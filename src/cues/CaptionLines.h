// Rewriting a caption line by line, each line through a step of its own,
// with the lines that are then empty or blank dropped: no output holds a
// line that shows nothing.
#pragma once

#include <string>
#include <string_view>

#include "cues/BlankLine.h"
#include "text/WordScan.h"

namespace carvelin::detail {

// Appends to out the lines of text (separated by single CRs), each rewritten
// by rewriteLine(line, out) and kept only when it shows something, joined by
// single CRs. May throw std::bad_alloc.
template <typename RewriteLine>
void AppendShownLines(std::u16string_view text, std::u16string& out, RewriteLine rewriteLine) {
  const std::size_t first = out.size();
  const char16_t* const end = text.data() + text.size();
  const char16_t* begin = text.data();
  for (;;) {
    // The CRs are found a word at a time: every unit of every cue is passed.
    const char16_t* const cr = FindUnit(begin, end, u'\r');
    const std::u16string_view line(begin, static_cast<std::size_t>(cr - begin));
    const std::size_t lineStart = out.size();
    if (lineStart > first) out += u'\r';
    const std::size_t lineBegin = out.size();
    rewriteLine(line, out);
    if (IsBlankLine(std::u16string_view(out).substr(lineBegin))) out.resize(lineStart);
    if (cr == end) return;
    begin = cr + 1;
  }
}

// True when text holds none of units and each of its lines shows
// something: then AppendShownLines with a step that changes only lines
// holding one of units gives text as it stands. Empty text is one blank
// line. Several steps' units are checked in the one pass.
template <typename... Units>
bool KeepsEveryLine(std::u16string_view text, Units... units) {
  const char16_t* const end = text.data() + text.size();
  const char16_t* p = text.data();
  // One pass: from each line start to the next CR or unit.
  for (;;) {
    // A line that shows its first unit is not blank; another is looked at
    // to its end.
    if (p == end || IsBlankUnit(*p)) {
      const char16_t* const cr = FindUnit(p, end, u'\r');
      if (IsBlankLine({p, static_cast<std::size_t>(cr - p)})) return false;
    }
    const char16_t* const found = FindAnyUnit(p, end, units..., u'\r');
    if (found == end) return true;
    if (*found != u'\r') return false;
    p = found + 1;
  }
}

}  // namespace carvelin::detail
