// The choices a run makes about its outputs, as one value that travels with
// the run to the formats and on to the writer; batch carries it and reads
// none of it. The defaults are the window's. A new output choice is a field
// here, read where it acts: a naming choice by the format that names the
// outputs, a choice about the cues or the bytes by the writer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "timing/Retime.h"
#include "timing/Sync.h"
#include "timing/TimeSpan.h"

namespace carvelin {

// The bytes an output is written in.
enum class OutputEncoding {
  kUtf8Bom,  // EF BB BF, then UTF-8: the outputs' usual form
  kUtf8,     // UTF-8 without a byte-order mark
  kCp949,    // the Korean code page, as reading has it
};

// The subtitle format an output is written in.
enum class OutputFormat {
  kSubRip,  // .srt
  kWebVtt,  // .vtt
};

// A subtitle whose timing every input is laid over, or a film's speech: its
// cues' (or speech's) spans, read once for a run and shared read-only by all
// of its jobs.
struct SyncReference {
  std::vector<timing::TimeSpan> spans;
  // The name the report gives it ("Movie.en.srt", "Movie.mkv").
  std::u16string name;
  // Speech is matched by its own rule of confidence.
  timing::ReferenceKind kind = timing::ReferenceKind::kCues;
};

// How an output's times are moved. Without any of it the times are written
// as they were read.
struct TimingChoices {
  // A frame-rate change or a shift was asked for (even one that moves
  // nothing): every SubRip timing line is then written anew from its times.
  bool retimed = false;
  // The frame-rate ratio, applied first, then the shift in milliseconds.
  timing::Ratio ratio;
  std::int64_t shift = 0;
  // When set, each input is first laid over this reference: the timing
  // found on its primary track (syncClass when the input has that class,
  // else its first class) moves all of its outputs, before ratio and shift.
  std::shared_ptr<const SyncReference> syncTo;
  std::u16string syncClass;

  [[nodiscard]] bool Active() const noexcept { return retimed || syncTo != nullptr; }
  [[nodiscard]] timing::Retiming Retiming() const noexcept { return {ratio, shift}; }
};

struct OutputChoices {
  // Each SAMI output is named after the language that its class declares in
  // a STYLE block of the head (`.KRCC { lang: ko-KR; }` gives "ko", see
  // DeclaredLanguages), so that media players recognise it: "movie.ko.srt"
  // for "movie.KRCC.srt". A class that declares no language, or one that an
  // earlier class's output is already named after (A-Z case ignored), keeps
  // its class name. The outputs' texts do not change.
  bool languageNames = false;
  // An output named by one of these choices (a language above) replaces a
  // file already at its name even when that file is not an output of ours
  // (see WriteUtf8FileIfOurs); without it, such an output is not written.
  bool replace = false;
  // Each SAMI file writes one output holding the classes of mergeNames
  // (class names, or declared languages as languageNames reads them), or
  // every class in class-list order when it is empty, one above the other
  // on one time line, for players that show one track at a time.
  bool merge = false;
  std::vector<std::u16string> mergeNames{};
  // Style tags and override blocks are removed from every caption, for
  // players and sites that show markup as text.
  bool plain = false;
  OutputEncoding encoding = OutputEncoding::kUtf8Bom;
  OutputFormat format = OutputFormat::kSubRip;

  TimingChoices timing{};

  // True when a choice acts on the cues between reading and writing, so
  // that an output is made cue by cue rather than streamed as the
  // converter writes it.
  bool StepsOnCues() const noexcept {
    return merge || plain || format != OutputFormat::kSubRip || timing.Active();
  }
};

}  // namespace carvelin
