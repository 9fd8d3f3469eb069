/*
 * Passes file operations on to an inner file system, but can make the read of one path wait until
 * another output has been committed. Output files are wrapped so that a successful commit is
 * recorded and wakes waiting reads. Hold has to come before the read it is meant for, because
 * ReadAll looks at the held path once, on entry. The mutex guards the settings and records that
 * threads share.
 */
#include "support/HeldFileSystem.h"

#include <algorithm>
#include <utility>

#include "platform/PathRules.h"

namespace carvelin::testing {

namespace {

// Keeps a reference to the file system, which must therefore outlive the file.
class TellingOutputFile final : public IOutputFile {
 public:
  TellingOutputFile(HeldFileSystem& fs, std::unique_ptr<IOutputFile> inner, std::string target)
      : m_fs(fs), m_inner(std::move(inner)), m_target(std::move(target)) {}

  bool Write(const void* data, std::size_t size) override { return m_inner->Write(data, size); }
  FileError Commit() override {
    const FileError error = m_inner->Commit();
    // Reported after the inner commit has succeeded, so a woken read finds the finished output.
    if (!error) m_fs.OnCommitted(m_target);
    return error;
  }

 private:
  HeldFileSystem& m_fs;
  std::unique_ptr<IOutputFile> m_inner;
  std::string m_target;
};

}  // namespace

void HeldFileSystem::Hold(std::string held, std::string until, std::chrono::milliseconds timeout) {
  const std::lock_guard lock(m_mutex);
  m_held = std::move(held);
  m_until = std::move(until);
  m_timeout = timeout;
}

std::vector<std::string> HeldFileSystem::Committed() const {
  const std::lock_guard lock(m_mutex);
  return m_committed;
}

bool HeldFileSystem::TimedOut() const {
  const std::lock_guard lock(m_mutex);
  return m_timedOut;
}

FileError HeldFileSystem::ReadAll(std::u16string_view path, FileBytes& out) {
  {
    std::unique_lock lock(m_mutex);
    if (!m_held.empty() && TextToOutputBytes(path) == m_held) {
      // The wait releases the mutex so that OnCommitted can get in. The condition is tested first,
      // so an earlier commit is not missed.
      const bool written = m_changed.wait_for(lock, m_timeout, [this] {
        return std::find(m_committed.begin(), m_committed.end(), m_until) != m_committed.end();
      });
      // After a timeout the read still goes ahead, and the flag tells the test.
      if (!written) m_timedOut = true;
    }
  }
  // Runs without the mutex, so a slow read blocks no commit.
  return m_inner.ReadAll(path, out);
}

FileError HeldFileSystem::CreateReplacing(std::u16string_view target,
                                          std::unique_ptr<IOutputFile>& out) {
  std::unique_ptr<IOutputFile> inner;
  if (const FileError error = m_inner.CreateReplacing(target, inner)) {
    out.reset();
    return error;
  }
  out = std::make_unique<TellingOutputFile>(*this, std::move(inner), TextToOutputBytes(target));
  return {};
}

bool HeldFileSystem::NamesIgnoreCase(std::u16string_view path) noexcept {
  return m_inner.NamesIgnoreCase(path);
}

std::u16string HeldFileSystem::CanonicalFolder(std::u16string_view folder) {
  return m_inner.CanonicalFolder(folder);
}

bool HeldFileSystem::IsFolder(std::u16string_view path) noexcept { return m_inner.IsFolder(path); }

FileError HeldFileSystem::ListFolder(std::u16string_view folder, std::vector<FolderEntry>& out) {
  return m_inner.ListFolder(folder, out);
}

FileError HeldFileSystem::CreateFolders(std::u16string_view folder) {
  return m_inner.CreateFolders(folder);
}

bool HeldFileSystem::SameFolder(std::u16string_view a, std::u16string_view b) noexcept {
  return m_inner.SameFolder(a, b);
}

void HeldFileSystem::OnCommitted(const std::string& target) {
  {
    const std::lock_guard lock(m_mutex);
    m_committed.push_back(target);
  }
  m_changed.notify_all();
}

}  // namespace carvelin::testing
