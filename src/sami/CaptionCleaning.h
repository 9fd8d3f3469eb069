// The cleaning of a caption whose end is not known beforehand: the walk
// over a file cleans each caption while it looks for the tag that ends it,
// so that the text of a caption is read once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sami/SamiConverter.h"
#include "sami/SamiTags.h"
#include "text/WordScan.h"

namespace carvelin::detail {

// The tag that ended a caption: a SYNC, P or body end tag, or kTextEnd
// when the caption ran to the end of the text.
struct CaptionEnd {
  TagKind kind = TagKind::kTextEnd;
  std::int32_t open = 0;
  std::int32_t close = 0;
};

// A tag as the cleaning reads it, from the "<" at open in range: close is
// the first ">" after open, or range.size() when none follows and the tag
// takes in the rest of the range; inner holds the units between.
struct TagText {
  std::size_t close = 0;
  std::u16string_view inner;
};
inline TagText ReadTag(std::u16string_view range, std::size_t open) {
  const char16_t* units = range.data();
  const auto close =
      static_cast<std::size_t>(FindUnit(units + open, units + range.size(), u'>') - units);
  return {close, range.substr(open + 1, close - open - 1)};
}

// Cleans the units from first on, as CleanCaptionText does, up to the
// first SYNC, P or body end tag among the tags that a search from first
// meets, or up to end when there is none; returns that tag. first <= end.
CaptionEnd CleanCaptionUpToTag(const char16_t* text, std::int32_t first, std::int32_t end,
                               CSamiConverter::CleaningBuffers& buffers, std::u16string& caption);

}  // namespace carvelin::detail
