// A file system over another that holds back the read of one file until
// another file has been written, so that in a run of several jobs the files
// after the held one finish first. It records the order in which outputs
// are committed. The file system below must take calls from several threads.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

namespace carvelin::testing {

class HeldFileSystem final : public IFileSystem {
 public:
  explicit HeldFileSystem(IFileSystem& inner) : m_inner(inner) {}

  // The read of held (a native name) waits until until has been committed,
  // or timeout has passed (a run that never gets there, one file at a
  // time, say); TimedOut() tells.
  void Hold(std::string held, std::string until,
            std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // The outputs committed so far, in order.
  std::vector<std::string> Committed() const;
  bool TimedOut() const;

  FileError ReadAll(std::u16string_view path, FileBytes& out) override;
  FileError CreateReplacing(std::u16string_view target, std::unique_ptr<IOutputFile>& out) override;
  bool NamesIgnoreCase(std::u16string_view path) noexcept override;
  void FinishRun() noexcept override { m_inner.FinishRun(); }
  std::u16string CanonicalFolder(std::u16string_view folder) override;
  bool IsFolder(std::u16string_view path) noexcept override;
  FileError ListFolder(std::u16string_view folder, std::vector<FolderEntry>& out) override;
  FileError CreateFolders(std::u16string_view folder) override;
  bool SameFolder(std::u16string_view a, std::u16string_view b) noexcept override;

  // Called by the outputs it hands out.
  void OnCommitted(const std::string& target);

 private:
  IFileSystem& m_inner;
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::string m_held;
  std::string m_until;
  std::chrono::milliseconds m_timeout{0};
  bool m_timedOut = false;
  std::vector<std::string> m_committed;
};

}  // namespace carvelin::testing
