/*
 * Runs a caller's compose function over an encoding writer. For a text to reach the target, the
 * writer's Finish, compose's verdict and Commit must pass in that order; returning earlier lets
 * the open file object go uncommitted, which is how a dropped or unencodable text leaves the
 * target alone. The variant for files that may not be ours runs the same steps against whichever
 * file system WriteFileIfOurs hands it, real or comparing.
 */
#include "textfile/TextFileWriter.h"

#include <memory>
#include <new>
#include <system_error>

#include "textfile/Utf8Writer.h"

namespace carvelin {

namespace {

FileError WriteError(IOutputFile& file) {
  // A failed write makes the commit fail with its reason.
  const FileError error = file.Commit();
  // A commit that reports no error must not turn the failed write into a success, so io_error
  // stands in.
  return error
             ? error
             : FileError{FileError::Kind::kCannotWrite, std::make_error_code(std::errc::io_error)};
}

}  // namespace

TextFileResult WriteTextFileUnlessDropped(std::u16string_view target, IFileSystem& fs,
                                          OutputEncoding encoding,
                                          const std::function<bool(ITextSink&)>& compose) noexcept {
  try {
    std::unique_ptr<IOutputFile> file;
    if (const FileError error = fs.CreateReplacing(target, file)) return {error, {}};
    if (encoding == OutputEncoding::kCp949) {
      Cp949Writer writer(*file);
      const bool kept = compose(writer);
      if (!writer.Finish()) {
        // The file is dropped uncommitted: nothing of it is left.
        if (writer.FirstUnencodable()) return {{}, writer.FirstUnencodable()};
        return {WriteError(*file), {}};
      }
      // Looked at only after Finish, so an unencodable character or a failed write is reported
      // even when compose asked for the drop.
      if (!kept) return {{}, {}, true};
    } else {
      Utf8Writer writer(*file, encoding == OutputEncoding::kUtf8Bom);
      const bool kept = compose(writer);
      if (!writer.Finish()) return {WriteError(*file), {}};
      if (!kept) return {{}, {}, true};
    }
    return {file->Commit(), {}};
  } catch (const std::bad_alloc&) {
    // Out of memory; the file, if started, is discarded unwritten.
    return {{FileError::Kind::kCannotWrite, std::make_error_code(std::errc::not_enough_memory)},
            {}};
  }
}

TextFileResult WriteTextFile(std::u16string_view target, IFileSystem& fs, OutputEncoding encoding,
                             const std::function<void(ITextSink&)>& compose) noexcept {
  if (encoding == OutputEncoding::kUtf8Bom) return {WriteUtf8File(target, fs, compose), {}};
  return WriteTextFileUnlessDropped(target, fs, encoding, [&compose](ITextSink& sink) {
    compose(sink);
    return true;
  });
}

TextFileResult WriteTextFileIfOurs(std::u16string_view target, IFileSystem& fs,
                                   OutputEncoding encoding,
                                   const std::function<bool(ITextSink&)>& compose,
                                   bool replace) noexcept {
  TextFileResult result;
  result.error = WriteFileIfOurs(target, fs, replace, [&](IFileSystem& to) {
    // The callback can return only a FileError, so the dropped flag and the character travel out
    // through the captured result.
    result = WriteTextFileUnlessDropped(target, to, encoding, compose);
    // A dropped or unencodable text stops the comparison as a failure
    // would: nothing is written.
    if (result.discarded || result.unencodable) {
      return FileError{FileError::Kind::kCannotWrite,
                       std::make_error_code(std::errc::operation_canceled)};
    }
    return result.error;
  });
  // operation_canceled only served to stop WriteFileIfOurs; callers see the flag or the character
  // instead. A kNotReplaced error stays, since neither is set then.
  if (result.discarded || result.unencodable) result.error = {};
  return result;
}

}  // namespace carvelin
