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

}  // namespace carvelin::detail
