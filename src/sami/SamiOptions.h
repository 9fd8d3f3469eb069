// How a SAMI conversion names its outputs. The defaults are the window's.
#pragma once

namespace carvelin {

struct SamiOptions {
  // Each output is named after the language that its class declares in a
  // STYLE block of the head (`.KRCC { lang: ko-KR; }` gives "ko", see
  // DeclaredLanguages), so that media players recognise it: "movie.ko.srt"
  // for "movie.KRCC.srt". A class that declares no language, or one that an
  // earlier class's output is already named after (A-Z case ignored), keeps
  // its class name. The outputs' texts do not change.
  bool languageNames = false;
};

}  // namespace carvelin
