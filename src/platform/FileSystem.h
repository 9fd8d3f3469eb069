// The file work of the core, behind one small seam: a whole-file read and a
// write that replaces its target only once every byte is out, each saying
// why it failed. Paths are the program's UTF-16 path text (see PathRules.h);
// only the implementations turn them into the system's own paths. Tests and
// fuzz targets substitute an in-memory or failing file system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileError.h"

namespace carvelin {

// A file's bytes, followed by two zero bytes that are not counted in size().
// Decoders may rely on those two bytes being there.
class FileBytes {
 public:
  FileBytes() = default;

  // Room for size bytes plus the two zero bytes behind them; the data bytes
  // are left unset for the caller to fill. Throws std::bad_alloc on failure.
  static FileBytes Allocate(std::size_t size);

  const std::uint8_t* data() const { return m_bytes.get(); }
  std::uint8_t* data() { return m_bytes.get(); }
  std::size_t size() const { return m_size; }

  // Shortens the data to size bytes (a file that shrank while it was read)
  // and moves the two zero bytes behind it. size must not exceed size().
  void Truncate(std::size_t size);

 private:
  std::unique_ptr<std::uint8_t[]> m_bytes;
  std::size_t m_size = 0;
};

// One file being written. Nothing is visible under the target's name until
// Commit() succeeds; destroying the object before that discards every byte
// written, and an earlier file of the target's name stays as it was.
class IOutputFile {
 public:
  virtual ~IOutputFile() = default;

  // Appends size bytes. Returns false when they could not be written; the
  // file is then unusable, and Commit() fails with the reason.
  [[nodiscard]] virtual bool Write(const void* data, std::size_t size) = 0;

  // Puts the written bytes in place of the target. Returns no error on
  // success. Otherwise the target is untouched, and the error (kind
  // kCannotWrite) is that of the failed Write() or of this last step.
  [[nodiscard]] virtual FileError Commit() = 0;
};

// One entry of a folder, as ListFolder gives it.
struct FolderEntry {
  enum class Kind {
    kFile,        // a file of bytes
    kFolder,      // a folder (not a link to one)
    kLinkToFile,  // a symbolic link whose final target is a file of bytes
    kOther,       // anything else: a link to a folder, a dangling link, a pipe...
  };
  std::u16string name;  // path text of the name alone
  Kind kind = Kind::kOther;
};

class IFileSystem {
 public:
  virtual ~IFileSystem() = default;

  // Files of this size or larger are refused without being read.
  static constexpr std::uint64_t kMaxFileSize = std::uint64_t{1} << 31;

  // Reads the whole file at path into out. Returns no error on success.
  // Otherwise out is left empty and the error says why: kMissing (the path
  // names nothing), kNotRegularFile (a folder, a pipe...), kTooLarge
  // (kMaxFileSize bytes or larger; nothing is read), kUnreadable (with the
  // system's error), kOutOfMemory. Never throws.
  [[nodiscard]] virtual FileError ReadAll(std::u16string_view path, FileBytes& out) = 0;

  // Starts writing a file that will replace target, into out. Returns no
  // error on success; otherwise out is null and the error (kind
  // kCannotWrite) says why the file cannot even be started (the folder is
  // gone or not writable, the name names no file). Never throws.
  [[nodiscard]] virtual FileError CreateReplacing(std::u16string_view target,
                                                  std::unique_ptr<IOutputFile>& out) = 0;

  // True when the file system of the folder that holds path (UTF-16 path
  // text; the file itself need not exist) takes names that differ only in
  // A-Z case for the same file. False when that cannot be told. Never
  // throws.
  [[nodiscard]] virtual bool NamesIgnoreCase(std::u16string_view path) noexcept {
    static_cast<void>(path);
    return false;
  }

  // The end of a run of conversions: each folder it wrote into is flushed
  // to the disk, once, and what was learnt of folders for the run (whether
  // their names ignore case) is forgotten. Never throws.
  virtual void FinishRun() noexcept {}

  // The folder as the system resolves it, so that two spellings of one
  // folder ("d/", "./d/", "d//", a link to d) give the same text. folder is
  // the text of a path up to and including its last separator, or empty for
  // the working folder. The machine's file system gives the canonical path
  // and a separator; this default, and the answer for a folder that cannot
  // be resolved, is folder itself. May throw std::bad_alloc.
  [[nodiscard]] virtual std::u16string CanonicalFolder(std::u16string_view folder) {
    return std::u16string(folder);
  }

  // Folders, for runs over whole folders and outputs written elsewhere.
  // This default knows no folders: nothing is a folder, none can be listed
  // or made.

  // True when path names a folder, a link to one included. Never throws.
  [[nodiscard]] virtual bool IsFolder(std::u16string_view path) noexcept {
    static_cast<void>(path);
    return false;
  }

  // The entries of folder ("." and ".." left out), in no particular order,
  // into out. Returns no error on success; otherwise out is empty and the
  // error says why (kMissing, kNotRegularFile for a file, kUnreadable).
  // Never throws.
  [[nodiscard]] virtual FileError ListFolder(std::u16string_view folder,
                                             std::vector<FolderEntry>& out) {
    static_cast<void>(folder);
    out.clear();
    return {FileError::Kind::kUnreadable, std::make_error_code(std::errc::not_supported)};
  }

  // Makes folder and every folder missing on the way to it (new folders
  // get 0777 less the umask). Returns no error when folder exists as a
  // folder afterwards; otherwise kCannotWrite with the system's error.
  // Never throws.
  [[nodiscard]] virtual FileError CreateFolders(std::u16string_view folder) {
    static_cast<void>(folder);
    return {FileError::Kind::kCannotWrite, std::make_error_code(std::errc::not_supported)};
  }

  // True when a and b both name one existing folder, however spelt
  // ("d", "./d/", a link to d). Never throws.
  [[nodiscard]] virtual bool SameFolder(std::u16string_view a, std::u16string_view b) noexcept {
    static_cast<void>(a);
    static_cast<void>(b);
    return false;
  }
};

// The machine's own file system. New files get the usual permissions, 0666
// less the umask.
IFileSystem& SystemFileSystem();

}  // namespace carvelin
