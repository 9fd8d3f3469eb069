// Why a file could not be read or written: the kind of failure, which the
// front ends tell the user in their own words, and the operating system's
// own error behind it. Every IFileSystem call reports one.
#pragma once

#include <system_error>

namespace carvelin {

struct FileError {
  enum class Kind {
    kNone,            // nothing went wrong
    kMissing,         // nothing has that name (or a folder on the way is missing)
    kNotRegularFile,  // a folder, a pipe, a device: not a file of bytes
    kTooLarge,        // IFileSystem::kMaxFileSize bytes or larger
    kUnreadable,      // it exists, but opening or reading it failed
    kOutOfMemory,     // no memory for the file's bytes or its text
    kCannotWrite,     // an output could not be created, written or put in place
    kNotReplaced,     // a file that is not an output of ours holds the output's name
  };

  Kind kind = Kind::kNone;
  // The system's error when it gave one (errno on POSIX): its message()
  // says why in the system's words (as UTF-8). A file that another program
  // holds open without sharing it (Windows) is std::errc::device_or_resource_busy. Empty for a
  // failure the program finds itself, such as a file that is too large.
  std::error_code system;

  // True when something went wrong, as for std::error_code.
  explicit operator bool() const noexcept { return kind != Kind::kNone; }
};

}  // namespace carvelin
