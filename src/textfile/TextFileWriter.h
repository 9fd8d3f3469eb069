// Writes one whole output file in the encoding asked: UTF-8 behind a
// byte-order mark (the outputs' usual form), UTF-8 alone, or CP949, every
// CR as CR LF.
#pragma once

#include <functional>
#include <string_view>

#include "platform/FileSystem.h"
#include "textfile/Cp949Writer.h"
#include "textfile/OutputChoices.h"
#include "textfile/TextSink.h"

namespace carvelin {

struct TextFileResult {
  // Why the file could not be written (kind kCannotWrite); none when it was
  // written, and when a character stopped it.
  FileError error;
  // The first character that the encoding cannot hold; nothing was written.
  Unencodable unencodable;

  bool Succeeded() const noexcept { return !error && !unencodable; }
};

// Starts a file replacing target, lets compose write its text, and commits
// it. Unless the result succeeds, neither a partial file nor a change to an
// earlier file of that name is left: when a write failed, or compose threw
// std::bad_alloc (not_enough_memory), error tells why; when the text holds a
// character the encoding cannot hold, unencodable tells which. Never throws.
[[nodiscard]] TextFileResult WriteTextFile(std::u16string_view target, IFileSystem& fs,
                                           OutputEncoding encoding,
                                           const std::function<void(ITextSink&)>& compose) noexcept;

}  // namespace carvelin
