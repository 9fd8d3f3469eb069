// The lines that tell what a sync found, for a report on standard error:
// "synced to Movie.en.srt: +2.345 s, 25→23.976 fps, a split at
// 00:41:12,100 (+31.200 s), 87% of its cue time over the reference", and
// why a sync was refused.
#pragma once

#include <string>
#include <string_view>

#include "timing/Sync.h"

namespace carvelin::timing {

// "synced to NAME: OFFSET s[, FROM→TO fps][, SPLITS], P% of its cue time
// over the reference". OFFSET is the first piece's, signed, in seconds with
// three decimals; the frame rates are left out for a ratio of 1; SPLITS is
// "a split at T (OFFSET s)" for one, "splits at T (…), T (…) and T (…)" for
// more, each T the time in the synced output (H:MM:SS,mmm, hours of at
// least two digits) where that piece's first cue starts. P is the share
// rounded down. Throws std::bad_alloc.
[[nodiscard]] std::u16string SyncReportLine(std::u16string_view referenceName,
                                            const SyncResult& result);

// Why a result that is not a match was refused: "does not match the
// reference: at best P% of its cue time over it, N% needed" (P rounded
// down, N up), "too few cues to sync: 27, at least 50 needed", "no cue to
// sync", "the reference holds no cue", "out of memory". The empty text for
// a match. Throws std::bad_alloc.
[[nodiscard]] std::u16string SyncRefusal(const SyncResult& result);

}  // namespace carvelin::timing
