// The file system of the web page's core: nothing but the files the user
// gave the page, read through the worker that holds them, and outputs that
// go back to it whole. There is no disk: an input is found by its path text
// as the page listed it, and an output exists only once it is handed over.
#pragma once

#include <memory>
#include <string_view>

#include "platform/FileSystem.h"

namespace carvelin {

class PageFileSystem final : public IFileSystem {
 public:
  // Asks the worker for the file listed under path: kMissing when it holds
  // none, kTooLarge from kMaxFileSize bytes, kOutOfMemory when the page's
  // memory has no room for it, kUnreadable when the browser could not read
  // it (the file was changed or removed since it was listed).
  FileError ReadAll(std::u16string_view path, FileBytes& out) override;

  // An output held in memory and handed to the worker, with its path text,
  // when it is committed. Fails only when memory runs out.
  FileError CreateReplacing(std::u16string_view target, std::unique_ptr<IOutputFile>& out) override;

  // Always true: the outputs land in a downloads folder or in a zip that is
  // unpacked on a disk the page cannot see, most often one that ignores
  // case (Windows, macOS), where two names that differ in case alone would
  // be one file.
  bool NamesIgnoreCase(std::u16string_view path) noexcept override;
};

}  // namespace carvelin
