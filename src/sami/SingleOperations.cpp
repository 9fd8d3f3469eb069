// The walk (SamiConverter.cpp) does all of the single operations in one
// pass over the text; each operation here is a thin form of the fast path
// it runs, so that every rule has one implementation:
//   FindSyncTag, FindParagraphTag, FindBodyEnd
//       the walk's tag loop, FindTag and then KindOfTag (SamiTags.h) from the
//       same start, stopped at the first tag of one kind where the walk
//       stops at the first of any of the three;
//   ReadTagText
//       the cleaning's reading of a tag (ReadTag, CaptionCleaning.h), at the
//       first "<" from start;
//   FindTrackIndex
//       the walk's choice of a track (ClassList::IndexOf): the first class
//       of that name, exact;
//   InsertEntry
//       the walk's filing of captions (CaptionTrack::Collect and Order), for
//       one entry.
// The walk does not call the searches because a search for one kind passes
// over the others: it would take a pass to find the body end first and more
// passes over the text before the first SYNC tag, and a conversion would
// cost from a twentieth (the usual file) to a third (empty style pairs)
// more.
// tests/sami/ReferenceTest.cpp shows that the forms agree: the plain walk
// of tests/sami/Reference.cpp, built from these operations, gives the
// walk's outputs on random files (SamiConvertReference.RandomFiles), and
// tracks filed entry by entry give those filed in bulk and those of a plain
// ordered insertion (CaptionTracksReference.InsertionAndBulkFilingAgree).
#include "sami/SingleOperations.h"

#include <algorithm>

#include "sami/CaptionCleaning.h"
#include "sami/SamiConverter.h"
#include "sami/SamiTags.h"
#include "text/WordScan.h"

namespace carvelin {

namespace {

// The first tag from start, in the walk's division of the text into tags,
// whose kind is kind.
int FindTagOfKind(const char16_t* text, std::int32_t end, std::int32_t start, std::int32_t& open,
                  std::int32_t& close, detail::TagKind kind) {
  std::int32_t from = start;
  while (CSamiConverter::FindTag(text, end, from, open, close) == 1) {
    if (detail::KindOfTag(text, open) == kind) return 1;
    from = close + 1;
  }
  return 0;
}

}  // namespace

int CSamiSingleOperations::FindSyncTag(const char16_t* text, std::int32_t end, std::int32_t start,
                                       std::int32_t& open, std::int32_t& close) noexcept {
  return FindTagOfKind(text, end, start, open, close, detail::TagKind::kSync);
}

int CSamiSingleOperations::FindParagraphTag(const char16_t* text, std::int32_t end,
                                            std::int32_t start, std::int32_t& open,
                                            std::int32_t& close) noexcept {
  return FindTagOfKind(text, end, start, open, close, detail::TagKind::kParagraph);
}

std::int32_t CSamiSingleOperations::FindBodyEnd(const char16_t* text, std::int32_t end,
                                                std::int32_t start) noexcept {
  std::int32_t open = 0;
  std::int32_t close = 0;
  return FindTagOfKind(text, end, start, open, close, detail::TagKind::kBodyEnd) == 1 ? open : end;
}

int CSamiSingleOperations::ReadTagText(const char16_t* text, std::int32_t end, std::int32_t start,
                                       std::int32_t& open, std::int32_t& close,
                                       std::u16string& inner) {
  if (start >= end) return 0;
  const std::u16string_view range(text + start, static_cast<std::size_t>(end - start));
  const char16_t* lt = detail::FindUnit(range.data(), range.data() + range.size(), u'<');
  if (lt == range.data() + range.size()) return 0;
  const auto at = static_cast<std::size_t>(lt - range.data());
  const detail::TagText tag = detail::ReadTag(range, at);
  open = start + static_cast<std::int32_t>(at);
  // A tag without its ">" closes at the last unit, which it takes in.
  close = start + static_cast<std::int32_t>(std::min(tag.close, range.size() - 1));
  inner.assign(tag.inner);
  return 1;
}

std::int32_t CSamiSingleOperations::FindTrackIndex(const std::vector<std::u16string>& classList,
                                                   std::u16string_view name) noexcept {
  const auto found = std::find(classList.begin(), classList.end(), name);
  return found == classList.end() ? 0 : static_cast<std::int32_t>(found - classList.begin());
}

void CSamiSingleOperations::InsertEntry(CaptionTrack& track, CaptionEntry entry) {
  // Collecting an entry into an ordered track and ordering it again files
  // the entry where the ordered insertion puts it, and drops it when it
  // equals the last entry.
  track.Collect(entry);
  track.Order();
}

}  // namespace carvelin
