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
  return error
             ? error
             : FileError{FileError::Kind::kCannotWrite, std::make_error_code(std::errc::io_error)};
}

}  // namespace

TextFileResult WriteTextFile(std::u16string_view target, IFileSystem& fs, OutputEncoding encoding,
                             const std::function<void(ITextSink&)>& compose) noexcept {
  if (encoding == OutputEncoding::kUtf8Bom) return {WriteUtf8File(target, fs, compose), {}};
  try {
    std::unique_ptr<IOutputFile> file;
    if (const FileError error = fs.CreateReplacing(target, file)) return {error, {}};
    if (encoding == OutputEncoding::kUtf8) {
      Utf8Writer writer(*file, false);
      compose(writer);
      if (!writer.Finish()) return {WriteError(*file), {}};
    } else {
      Cp949Writer writer(*file);
      compose(writer);
      if (!writer.Finish()) {
        // The file is dropped uncommitted: nothing of it is left.
        if (writer.FirstUnencodable()) return {{}, writer.FirstUnencodable()};
        return {WriteError(*file), {}};
      }
    }
    return {file->Commit(), {}};
  } catch (const std::bad_alloc&) {
    // Out of memory; the file, if started, is discarded unwritten.
    return {{FileError::Kind::kCannotWrite, std::make_error_code(std::errc::not_enough_memory)},
            {}};
  }
}

}  // namespace carvelin
