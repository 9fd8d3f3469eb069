// The rewrite of a SubRip file whose times the run moves: its cues as the
// rewrite finds them, laid over the run's reference when it has one, moved
// by the frame-rate change and the shift, and written with every timing
// line anew in the strict form (what followed the end time kept).
#pragma once

#include <string_view>

#include "platform/FileSystem.h"
#include "textfile/FileOutcome.h"
#include "textfile/OutputChoices.h"

namespace carvelin {

// Rewrites the file at path into its usual output under timing. A file
// left with no cue fails as holding none, and a file the sync refuses
// fails with what the sync found; neither writes anything. Never throws.
[[nodiscard]] FileOutcome RewriteRetimed(std::u16string_view path, IFileSystem& fs,
                                         const TimingChoices& timing) noexcept;

}  // namespace carvelin
