#include "cues/PlainText.h"

#include <algorithm>

#include "cues/CaptionLines.h"
#include "cues/StyleTags.h"
#include "text/WordScan.h"

namespace carvelin {

namespace {

// Appends line less its style tags and override blocks. Text between two
// removed tags is not looked at again, so removing never makes a new tag.
void AppendPlainLine(std::u16string_view line, std::u16string& out) {
  std::size_t copied = 0;
  std::size_t p = 0;
  const char16_t* const units = line.data();
  while (p < line.size()) {
    // Most text holds no tag: the units that may begin one are found a word
    // at a time.
    p = static_cast<std::size_t>(
        detail::FindEitherUnit(units + p, units + line.size(), u'<', u'{') - units);
    if (p == line.size()) break;
    std::size_t skip = 0;
    if (units[p] == u'<') {
      skip = detail::SimpleStyleTagLength(line, p);
      if (skip == 0) skip = detail::FontTagLength(line, p);
    } else {
      skip = detail::OverrideBlockLength(line, p);
    }
    if (skip == 0) {
      ++p;
      continue;
    }
    out.append(line.substr(copied, p - copied));
    p += skip;
    copied = p;
  }
  out.append(line.substr(copied));
}

}  // namespace

std::u16string PlainCaption(std::u16string_view text) {
  std::u16string plain;
  plain.reserve(text.size());
  AppendPlainCaption(text, plain);
  return plain;
}

void AppendPlainCaption(std::u16string_view text, std::u16string& out) {
  // A lambda rather than the function's address, so that the line step is
  // inlined into the walk over the lines.
  detail::AppendShownLines(text, out, [](std::u16string_view line, std::u16string& into) {
    AppendPlainLine(line, into);
  });
}

bool IsPlainCaption(std::u16string_view text) { return detail::KeepsEveryLine(text, u'<', u'{'); }

void MakePlain(CueList& cues) {
  std::u16string plain;
  for (Cue& cue : cues) {
    if (IsPlainCaption(cue.text)) continue;
    plain.clear();
    AppendPlainCaption(cue.text, plain);
    cue.text.swap(plain);
  }
  std::erase_if(cues, [](const Cue& cue) { return cue.text.empty(); });
}

}  // namespace carvelin
