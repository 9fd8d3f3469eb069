// Converts a SAMI file into one SubRip file per language class. The markup
// is not parsed as a document: the text is a sequence of tags, each a "<"
// and the first ">" after it, and SYNC tags (start times) and P tags
// (classes) decide where each caption's text lies.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cues/Cue.h"
#include "cues/Merge.h"
#include "platform/FileSystem.h"
#include "sami/CaptionTrack.h"
#include "sami/SamiOutput.h"
#include "sami/SingleOperations.h"
#include "textfile/FileOutcome.h"
#include "textfile/OutputChoices.h"
#include "textfile/TextSink.h"

namespace carvelin {

// The single operations of the walk (SingleOperations.h) are its members
// too.
class CSamiConverter : public CSamiSingleOperations {
 public:
  // What Convert and ConvertText return, besides a number of classes > 0.
  // The input could not be loaded (or memory ran out before any output was
  // started); nothing was written.
  static constexpr int kLoadFailed = -1;
  // The text before the end of the body holds no P tag; nothing was written.
  static constexpr int kNoClass = 0;
  // At least one output could not be written; every other class was.
  static constexpr int kWriteFailed = -2;
  // A merge was asked and none of the classes to merge is in the file;
  // nothing was written.
  static constexpr int kNothingToMerge = -3;

  // Storage that CleanCaptionText reuses from one caption to the next, so
  // that a conversion allocates only for a caption longer than any before.
  struct CleaningBuffers {
    std::u16string entities;
    std::vector<std::pair<std::size_t, std::size_t>> openTags;
  };

  // Converts the file at path (UTF-16 text, see PathToText). The output of
  // each class is the path without its last four characters, ".", the
  // output's name and ".srt", UTF-8 with a byte-order mark and CR LF,
  // replacing any file of that name; a class without captions gets the
  // byte-order mark alone. The name is the class name ("movie.smi" and KRCC
  // give "movie.KRCC.srt", the empty class "movie..srt"), or its language
  // under options.languageNames; when it would name the same file as an
  // earlier output of this conversion (equal, or equal but for A-Z case on
  // a file system that ignores case), ".N" is added with the smallest N
  // from 2 that names none ("movie.kr.2.srt"). Returns kLoadFailed,
  // kNoClass, kWriteFailed (every class is still tried, and an output that
  // fails leaves no file behind), else the number of classes, one output
  // written for each. The input is never changed. Under options' choices
  // on the cues, each class's cues take the steps (CueSteps.h) and are
  // written in the format and encoding asked, named with its suffix; with
  // a merge, the classes picked write one output, or kNothingToMerge when
  // none of them is in the file. Never throws.
  [[nodiscard]] int Convert(std::u16string_view path, IFileSystem& fs = SystemFileSystem(),
                            const OutputChoices& options = {}) noexcept;

  // Convert, telling what became of the file: kSucceeded with the number of
  // classes (Convert's result above 0); kNoClass (Convert's kNoClass, and
  // its kLoadFailed for a file of fewer than 2 bytes, which names no class
  // either); kWriteFailed with the path of the first output that failed
  // (kWriteFailed); kReadFailed when the input could not be read or memory
  // ran out (kLoadFailed). Never throws.
  [[nodiscard]] FileOutcome ConvertFile(std::u16string_view path,
                                        IFileSystem& fs = SystemFileSystem(),
                                        const OutputChoices& options = {}) noexcept;

  // The conversion of length units of loaded text (every line end a single
  // CR), without files: each class's SubRip text goes to out, in the order
  // of the classes' first P tags, under the names Convert gives. Returns
  // what Convert returns; kWriteFailed when out reports an output as
  // failed, and when the sync the options ask for refuses the text
  // (nothing is then handed to out). text is only read. Never throws.
  [[nodiscard]] static int ConvertText(const char16_t* text, std::int32_t length, ISamiOutput& out,
                                       const OutputChoices& options = {}) noexcept;

  // Tag scanning. Each search reads the units from start up to, not
  // including, end (start <= end), changes nothing and allocates nothing.
  // A tag runs from a "<" to the first ">" after it; nothing inside it is
  // interpreted, so a "<" inside a tag is plain content.

  // Finds the first tag from start. Returns 1 with its positions, or 0 when
  // no "<" with a ">" after it lies before end (open may then be written).
  [[nodiscard]] static int FindTag(const char16_t* text, std::int32_t end, std::int32_t start,
                                   std::int32_t& open, std::int32_t& close) noexcept;
  // The number made of the decimal digits among the units first..end - 1,
  // joined in order, every other unit skipped; 0 when first >= end.
  // Unsigned 32-bit: it wraps modulo 2^32.
  [[nodiscard]] static std::uint32_t ParseDigits(const char16_t* text, std::int32_t first,
                                                 std::int32_t end) noexcept;
  // The start time of the SYNC tag from open to close, in milliseconds:
  // the digits of its Start attribute's value ("Start=1000 End=2000" gives
  // 1000, Start="1,500" gives 1500), or of the whole tag when it has no
  // Start attribute.
  [[nodiscard]] static std::uint32_t SyncStartTime(const char16_t* text, std::int32_t open,
                                                   std::int32_t close) noexcept;
  // The class name of the P tag from open to close: the ASCII letters and
  // digits of its Class attribute's value, case kept ("Class=KR-CC" gives
  // KRCC), or the empty name when it has no Class attribute.
  static std::u16string ExtractClassName(const char16_t* text, std::int32_t open,
                                         std::int32_t close);
  // The same into name, reusing its storage.
  static void ExtractClassName(const char16_t* text, std::int32_t open, std::int32_t close,
                               std::u16string& name);

  // Caption text cleaning.

  // The SubRip text of the units first..last (inclusive; last = first - 1
  // is an empty range; 0 <= first <= last + 1 <= the text's length): the
  // entity &nbsp; becomes a space, a br tag a line end, bold, italic,
  // underline and font tags are written in one lower-case form, every other
  // tag is dropped, style pairs that enclose only blank units are removed,
  // and spaces before line ends, empty lines and white space at both ends
  // go. Lines are separated by single CRs, with no line end at the end; the
  // result may be empty. May throw std::bad_alloc.
  static std::u16string CleanCaptionText(const char16_t* text, std::int32_t first,
                                         std::int32_t last);
  // The same into caption, with working storage reused from buffers.
  static void CleanCaptionText(const char16_t* text, std::int32_t first, std::int32_t last,
                               CleaningBuffers& buffers, std::u16string& caption);

  // Caption tracks and SubRip composition.

  // Writes the SubRip text of the ordered track to sink: for each entry
  // with text, its number from 1, CR, the timing line from its start to the
  // next entry's start (or 10 seconds on, for the last entry), CR, its text,
  // CR, CR. Hours take as many digits as they need. Nothing for a track
  // without text. Throws what sink throws.
  static void ComposeSrt(const CaptionTrack& track, ITextSink& sink);
  // The cues that ComposeSrt writes for the ordered track, as values for the
  // steps on cues: each entry with text, from its start to the next entry's
  // start (or 10 seconds on, for the last entry). May throw std::bad_alloc.
  static CueList TrackCues(const CaptionTrack& track);
  // The same cues as a track to merge, their texts where the track keeps
  // them. May throw std::bad_alloc.
  static std::vector<TrackCue> TrackToMerge(const CaptionTrack& track);
  // The same cues handed to each one at a time in one Cue whose storage is
  // reused, which each may change: an output made cue by cue holds no list
  // of them. Throws what each throws, and std::bad_alloc.
  static void ForEachTrackCue(const CaptionTrack& track, const std::function<void(Cue&)>& each);
};

}  // namespace carvelin
