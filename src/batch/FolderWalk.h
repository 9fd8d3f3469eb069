// The subtitle files under a folder, for a run over a whole archive: every
// .srt and .smi file at any depth in a stable order, leaving out the files
// that earlier runs wrote there, so that running again over the same folder
// converts the same files and nothing more.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"
#include "textfile/OutputChoices.h"

namespace carvelin {

struct FoundFile {
  // The path to list: the folder's path as given, a separator, the path
  // below it (joined with the last separator the folder was given with,
  // else the system's); for a symbolic link to a file, the link's target (see
  // ResolveShortcut), as for a link named directly.
  std::u16string path;
  // The folder it was found in, relative to the walked folder: empty at
  // the top, else names each ending in a separator ("S01/").
  std::u16string relativeFolder;
};

// For each of the subtitle files named names in folder (path text ending in
// a separator, or empty), whether a file beside it writes it under
// choices: an input that its format ties to the name
// (InputFormat::ownerStems) and that has it among its outputs
// (InputFormat::outputsOf, read as a dry run reads it where the name does
// not tell). So NAME.UTF8.srt beside NAME.srt is left out, and beside
// NAME.smi only the names its classes give (and, under
// choices.languageNames, their languages); NAME.eng.srt beside a NAME.smi without
// that class is not. The input's extension is matched ignoring A-Z case,
// as the list accepts it; the names as the file system compares names
// (SamePathText: exactly on POSIX, ignoring case on Windows), and ignoring
// A-Z case as well when ignoreAsciiCase. May throw std::bad_alloc.
[[nodiscard]] std::vector<bool> OwnOutputs(IFileSystem& fs, std::u16string_view folder,
                                           const std::vector<std::u16string_view>& names,
                                           const OutputChoices& choices, bool ignoreAsciiCase);

// Appends to out the subtitle files (name ending in ".srt" or ".smi", A-Z
// case ignored) under folder at any depth: each folder's files in the
// order of their names' bytes (the system's own spelling), then its
// subfolders in the same order, each walked whole before the next.
// Symbolic links to files are taken as their targets; links to folders,
// and anything neither file nor folder, are passed over. Files that
// OwnOutputs finds under choices are left out, and so is
// every folder that fs.SameFolder takes for skipped (when not empty),
// folder itself included. A folder that cannot be listed is told to
// onError with why, and the walk goes on with the others; so is, as
// kNotRegularFile, a name of a subtitle file that is neither a file nor a
// folder (a pipe, a device, a dangling link), passed over. May throw
// std::bad_alloc.
void WalkFolder(IFileSystem& fs, std::u16string_view folder, std::u16string_view skipped,
                const OutputChoices& choices, std::vector<FoundFile>& out,
                const std::function<void(std::u16string_view, const FileError&)>& onError);

}  // namespace carvelin
