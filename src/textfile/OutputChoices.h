// The choices a run makes about its outputs, as one value that travels with
// the run to the formats and on to the writer; batch carries it and reads
// none of it. The defaults are the window's. A new output choice is a field
// here, read where it acts: a naming choice by the format that names the
// outputs, a choice about the cues or the bytes by the writer.
#pragma once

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
};

}  // namespace carvelin
