// The subtitle a run syncs its inputs to, read once before any file is
// converted: a SubRip file's cues, or a SAMI file's first class (or the
// class named). The spans are shared read-only by every job of the run.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"
#include "textfile/OutputChoices.h"

namespace carvelin {

struct ReadReference {
  // Null exactly when problem says why the reference cannot serve.
  std::shared_ptr<const SyncReference> reference;
  // One line of English: "cannot read: No such file or directory", "holds
  // no cue", "has no class KRCC", "not a SubRip or SAMI file".
  std::u16string problem;
};

// Reads the reference at path through fs: a name ending in .srt (A-Z case
// ignored) is SubRip, one ending in .smi SAMI, taking the class called
// className (exact) or, when className is empty, its first class. Only
// cues with text count. The reference's name in reports is path's file
// name. Never throws.
[[nodiscard]] ReadReference ReadSyncReference(std::u16string_view path, IFileSystem& fs,
                                              std::u16string_view className) noexcept;

}  // namespace carvelin
