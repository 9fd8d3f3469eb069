// Test helpers for rewrites on the real disk: a file system that passes
// every call to the machine's own and records the outputs started, and a
// listing of what a folder holds.
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/FileSystem.h"

namespace carvelin::testing {

class ObservedFileSystem final : public IFileSystem {
 public:
  // Outputs started so far.
  int outputsStarted = 0;
  // Runs before each output is started, with its target.
  std::function<void(std::u16string_view)> beforeCreate;

  FileError ReadAll(std::u16string_view path, FileBytes& out) override {
    return SystemFileSystem().ReadAll(path, out);
  }
  FileError CreateReplacing(std::u16string_view target,
                            std::unique_ptr<IOutputFile>& out) override {
    ++outputsStarted;
    if (beforeCreate) beforeCreate(target);
    return SystemFileSystem().CreateReplacing(target, out);
  }
};

// Every name in folder, sorted, temporary files included; empty when the
// folder is missing.
inline std::vector<std::string> ListFolder(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace carvelin::testing
