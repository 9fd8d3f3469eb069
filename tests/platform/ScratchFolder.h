// A fresh folder on the real disk for one test, removed with everything in
// it when the test ends, and a listing of its entries.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <set>
#include <string>
#include <system_error>

namespace carvelin::testing {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "carvelin-fs-XXXXXX").native();
    if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool Ok() const { return !m_path.empty(); }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return m_path / name; }

  // The names in the folder, hidden ones included.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_path, ec)) {
      names.insert(entry.path().filename().native());
    }
    return names;
  }

 private:
  std::filesystem::path m_path;
};

}  // namespace carvelin::testing
