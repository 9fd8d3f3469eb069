// Rewrites a SubRip file as a clean, renumbered UTF-8 copy beside it.
// A cue is found by its timing line alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"
#include "textfile/TextSink.h"

namespace carvelin {

class CSrtRewriter {
 public:
  virtual ~CSrtRewriter() = default;

  // Rewrites the file at path (UTF-16 text, see PathToText) into
  // OutputPath(path). Returns 1 when at least one cue was found and the
  // output was written; 0 when the input cannot be loaded, holds no cue, or
  // the output cannot be written (then no output file is left). Never throws.
  [[nodiscard]] int Rewrite(std::u16string_view path,
                            IFileSystem& fs = SystemFileSystem()) noexcept;

  // The input's name with ".UTF8.srt" in place of a final ".srt" (any case).
  static std::u16string OutputPath(std::u16string_view path);
};

}  // namespace carvelin
