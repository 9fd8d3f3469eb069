// The converter's operations that its walk does not call one by one, each a
// single step for tests and benchmarks: the searches for one kind of tag,
// the reading of one tag's text, the choice of a track and the filing of
// one entry. CSamiConverter takes them as its own (CSamiConverter::FindSyncTag);
// SingleOperations.cpp tells which fast path of the walk each is a form of.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sami/CaptionTrack.h"

namespace carvelin {

class CSamiSingleOperations {
 public:
  // Each search reads the units from start up to, not including, end
  // (start <= end), changes nothing and allocates nothing, and takes tags
  // as CSamiConverter::FindTag finds them.

  // The first tag from start whose name begins with "sync" (any case):
  // 1 with its positions, or 0. Every tag from start is looked at in turn,
  // so a tag inside another tag's brackets is never seen.
  [[nodiscard]] static int FindSyncTag(const char16_t* text, std::int32_t end, std::int32_t start,
                                       std::int32_t& open, std::int32_t& close) noexcept;
  // The same for the first tag whose name begins with "P" or "p" (a PRE or
  // PARAM tag too; never a closing tag).
  [[nodiscard]] static int FindParagraphTag(const char16_t* text, std::int32_t end,
                                            std::int32_t start, std::int32_t& open,
                                            std::int32_t& close) noexcept;
  // The position of the "<" of the first body end tag from start, or end
  // when there is none. A body end tag is named "/body" or "/sami" (any
  // case) and nothing more: the name is followed by ">" or white space, so
  // that the "</SAMIParam>" of a header does not end the body.
  [[nodiscard]] static std::int32_t FindBodyEnd(const char16_t* text, std::int32_t end,
                                                std::int32_t start) noexcept;

  // Finds the first "<" from start before end. Returns 0, changing nothing,
  // when there is none (or start >= end). Otherwise returns 1 with open at
  // the "<", close at the first ">" after it or at end - 1 when none
  // follows, and inner holding the units between them (up to end when no
  // ">" follows), untrimmed. May throw std::bad_alloc.
  static int ReadTagText(const char16_t* text, std::int32_t end, std::int32_t start,
                         std::int32_t& open, std::int32_t& close, std::u16string& inner);

  // The index of the first class in classList equal to name (exact, case
  // kept), or 0 when none is: such a caption goes to the first track.
  [[nodiscard]] static std::int32_t FindTrackIndex(const std::vector<std::u16string>& classList,
                                                   std::u16string_view name) noexcept;
  // Puts a copy of entry into the ordered track: after every entry that
  // orders before it or equal to it; an entry equal to the track's last
  // entry is dropped. May throw std::bad_alloc.
  static void InsertEntry(CaptionTrack& track, CaptionEntry entry);
};

}  // namespace carvelin
