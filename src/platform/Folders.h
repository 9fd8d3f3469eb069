// The folder work of the machine's file system, for FileSystem_posix.cpp
// and FileSystem_win32.cpp (Folders_posix.cpp, Folders_win32.cpp): see
// IFileSystem's folder calls for what each does.
#pragma once

#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

namespace carvelin::detail {

bool IsFolderOnDisk(std::u16string_view path) noexcept;
FileError ListFolderOnDisk(std::u16string_view folder, std::vector<FolderEntry>& out) noexcept;
FileError CreateFoldersOnDisk(std::u16string_view folder) noexcept;
bool SameFolderOnDisk(std::u16string_view a, std::u16string_view b) noexcept;

// The folder calls of the machine's file system, the same on every platform
// through the functions above; each platform's file system builds on it.
class DiskFolders : public IFileSystem {
 public:
  bool IsFolder(std::u16string_view path) noexcept override { return IsFolderOnDisk(path); }
  FileError ListFolder(std::u16string_view folder, std::vector<FolderEntry>& out) override {
    return ListFolderOnDisk(folder, out);
  }
  FileError CreateFolders(std::u16string_view folder) override {
    return CreateFoldersOnDisk(folder);
  }
  bool SameFolder(std::u16string_view a, std::u16string_view b) noexcept override {
    return SameFolderOnDisk(a, b);
  }
};

}  // namespace carvelin::detail
