// Helpers for the fault tests, which work on the real disk: what a folder
// holds, and a Convert run over a file list that reports each row's status.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "batch/MemoryRowStore.h"
#include "platform/FileSystem.h"

namespace carvelin::testing {

// Every name in folder, sorted, hidden names and temporary files included;
// empty when the folder is missing.
std::vector<std::string> ListFolder(const std::filesystem::path& folder);

// Adds each file to rows as a dropped file would be added.
void ListFiles(MemoryRowStore& rows, const std::vector<std::filesystem::path>& files);

// Runs Convert over rows and returns each row's status text.
std::vector<std::u16string> ConvertRows(MemoryRowStore& rows, IFileSystem& fs = SystemFileSystem());

// Both: lists the files in a new list, then converts it.
std::vector<std::u16string> ConvertListed(const std::vector<std::filesystem::path>& files,
                                          IFileSystem& fs = SystemFileSystem());

}  // namespace carvelin::testing
