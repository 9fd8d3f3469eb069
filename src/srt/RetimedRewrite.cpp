/*
 * Loads the whole file, turns it into a list of cues, changes their times in place and writes the
 * list out as UTF-8. Syncing runs before retiming, which takes the timing it found. Writing starts
 * only once a cue with text is known to remain.
 */
#include "srt/RetimedRewrite.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "cues/CueTiming.h"
#include "cues/CueWriters.h"
#include "srt/SrtCues.h"
#include "srt/SrtRewriter.h"
#include "textfile/TextBuffer.h"
#include "textfile/Utf8Writer.h"

namespace carvelin {

namespace {

// Cues with empty text don't count: three cues, one of them empty, give 2.
std::int32_t CuesWithText(const CueList& cues) {
  return static_cast<std::int32_t>(
      std::count_if(cues.begin(), cues.end(), [](const Cue& cue) { return !cue.text.empty(); }));
}

}  // namespace

FileOutcome RewriteRetimed(std::u16string_view path, IFileSystem& fs,
                           const TimingChoices& timing) noexcept {
  constexpr FileOutcome::Conversion kRewrite = FileOutcome::Conversion::kRewriteSrt;
  try {
    CTextBuffer input;
    if (const FileError error = input.LoadFile(path, fs)) {
      return FileOutcome::ReadFailed(kRewrite, error);
    }
    // Gives the walk a valid pointer even when the buffer holds none.
    const char16_t* text = input.m_pszText != nullptr ? input.m_pszText : u"";
    CueList cues = RewrittenCues(text, input.m_nLength);
    if (CuesWithText(cues) == 0) return FileOutcome::NoCue();

    std::optional<timing::SyncResult> sync;
    if (timing.syncTo != nullptr) {
      sync = SyncCues(cues, timing);
      if (sync->status == timing::SyncStatus::kOutOfMemory) {
        return FileOutcome::OutOfMemory(kRewrite);
      }
      if (sync->status != timing::SyncStatus::kMatched) {
        return FileOutcome::SyncRefused(kRewrite, std::move(*sync));
      }
    }
    RetimeCues(cues, timing, sync ? &sync->timing : nullptr);
    // Counted again because retiming can leave cues out; this is the number reported.
    const std::int32_t count = CuesWithText(cues);
    if (count == 0) return FileOutcome::NoCue();

    std::u16string output = CSrtRewriter::OutputPath(path);
    const FileError error =
        WriteUtf8File(output, fs, [&cues](ITextSink& sink) { WriteSubRip(cues, sink); });
    FileOutcome outcome = error ? FileOutcome::WriteFailed(kRewrite, std::move(output), error)
                                : FileOutcome::Written(kRewrite, count);
    // Moved only after RetimeCues has used the timing inside; a failed write carries the sync
    // result too.
    outcome.sync = std::move(sync);
    return outcome;
  } catch (const std::bad_alloc&) {
    // Escaping a noexcept function would end the program.
    return FileOutcome::OutOfMemory(kRewrite);
  }
}

}  // namespace carvelin
