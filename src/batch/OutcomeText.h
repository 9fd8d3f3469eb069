// The texts shown for a file's outcome, all derived here and nowhere else:
// the status of its row, and the reason for a failure in English (the
// command line) and in Korean (the window).
#pragma once

#include <string>
#include <string_view>

#include "textfile/FileOutcome.h"

namespace carvelin {

// The row's status text (batch/StatusText.h): kStatusRewriteSucceeded or
// kStatusRewriteFailed for a SubRip rewrite, kStatusConvertSucceeded or
// kStatusConvertFailed for a SAMI conversion.
[[nodiscard]] std::u16string_view StatusText(const FileOutcome& outcome) noexcept;

// Why the file failed, in English, one line without a line end: "cannot
// read: No such file or directory", "no cue found (...)", "no language
// class found (...)", "cannot write OUTPUT: No space left on device"...
// The empty text for a success. Paths are the path text as given. Throws
// std::bad_alloc.
[[nodiscard]] std::u16string EnglishReason(const FileOutcome& outcome);

// The same in Korean, for the window: "파일을 읽을 수 없습니다: ...",
// "자막 큐가 없습니다", "출력 파일을 쓸 수 없습니다: NAME (...)". The system's
// own error text is given as the system words it. Throws std::bad_alloc.
[[nodiscard]] std::u16string KoreanReason(const FileOutcome& outcome);

// What the sync of a file to the reference called referenceName found, for
// a file whose sync matched: "synced to Movie.en.srt: +2.345 s, 25→23.976
// fps, a split at 00:41:12,100 (+31.200 s), 87% of its cue time over the
// reference". The empty text when the file was not synced or the sync
// refused it (its reason says why). Throws std::bad_alloc.
[[nodiscard]] std::u16string EnglishSyncReport(const FileOutcome& outcome,
                                               std::u16string_view referenceName);

}  // namespace carvelin
