// A fresh folder on the real disk for a test, removed with everything in it
// when the test ends, with whole-file helpers to fill and read it.
#pragma once

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace carvelin::testing {

class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> counter{0};
    // The clock as well as the process id: under wine, process ids come
    // back soon, and a folder left by an earlier run must not be this one.
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::string name = "carvelin-test-" + std::to_string(::getpid()) + "-" +
                             std::to_string(now) + "-" + std::to_string(counter++);
    m_path = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return m_path; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return m_path / name; }

  // Creates or replaces the file name (relative to the folder) with bytes;
  // returns its path.
  std::filesystem::path Write(const std::filesystem::path& name, std::string_view bytes) const {
    const std::filesystem::path path = m_path / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // The bytes of the file name, or nothing when it cannot be read.
  std::optional<std::string> Read(const std::filesystem::path& name) const {
    std::ifstream in(m_path / name, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path m_path;
};

}  // namespace carvelin::testing
