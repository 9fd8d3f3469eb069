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
  // compose asked for the file to be dropped; nothing was written.
  bool discarded = false;

  bool Succeeded() const noexcept { return !error && !unencodable && !discarded; }
};

// Starts a file replacing target, lets compose write its text, and commits
// it. Unless the result succeeds, neither a partial file nor a change to an
// earlier file of that name is left: when a write failed, or compose threw
// std::bad_alloc (not_enough_memory), error tells why; when the text holds a
// character the encoding cannot hold, unencodable tells which. Never throws.
[[nodiscard]] TextFileResult WriteTextFile(std::u16string_view target, IFileSystem& fs,
                                           OutputEncoding encoding,
                                           const std::function<void(ITextSink&)>& compose) noexcept;

// WriteTextFile for a compose that may find it has nothing to write: when
// it returns false, the file is dropped uncommitted (discarded) and an
// earlier file of that name is left as it was. Never throws.
[[nodiscard]] TextFileResult WriteTextFileUnlessDropped(
    std::u16string_view target, IFileSystem& fs, OutputEncoding encoding,
    const std::function<bool(ITextSink&)>& compose) noexcept;

// WriteTextFileUnlessDropped for an output named by one of the run's
// choices: a file already at target that is not ours (it does not hold
// exactly the bytes compose writes) is replaced only when replace is set;
// else nothing is written and the error is kNotReplaced, as
// WriteUtf8FileIfOurs has it. compose may be called twice. Never throws.
[[nodiscard]] TextFileResult WriteTextFileIfOurs(std::u16string_view target, IFileSystem& fs,
                                                 OutputEncoding encoding,
                                                 const std::function<bool(ITextSink&)>& compose,
                                                 bool replace) noexcept;

}  // namespace carvelin
