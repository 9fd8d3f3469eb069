#include "cues/PlainText.h"

#include <algorithm>

#include "cues/CaptionLines.h"
#include "cues/StyleTags.h"

namespace carvelin {

namespace {

// Appends line less its style tags and override blocks. Text between two
// removed tags is not looked at again, so removing never makes a new tag.
void AppendPlainLine(std::u16string_view line, std::u16string& out) {
  std::size_t copied = 0;
  std::size_t p = 0;
  while (p < line.size()) {
    const char16_t u = line[p];
    std::size_t skip = 0;
    if (u == u'<') {
      skip = detail::SimpleStyleTagLength(line, p);
      if (skip == 0) skip = detail::FontTagLength(line, p);
    } else if (u == u'{') {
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
  detail::AppendShownLines(text, out, AppendPlainLine);
}

void MakePlain(CueList& cues) {
  std::u16string plain;
  for (Cue& cue : cues) {
    plain.clear();
    AppendPlainCaption(cue.text, plain);
    cue.text.swap(plain);
  }
  std::erase_if(cues, [](const Cue& cue) { return cue.text.empty(); });
}

}  // namespace carvelin
