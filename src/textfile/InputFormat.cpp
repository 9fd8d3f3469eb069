/*
 * Learns which paths a conversion would write by running it on a file system that passes reads on
 * but only notes the outputs' paths and discards their bytes. Memory failures on the way are
 * remembered in a flag, because the conversion reports through its outcome and cannot throw. The
 * remaining functions test and cut names by their ending.
 */
#include "textfile/InputFormat.h"

#include <memory>
#include <new>
#include <system_error>
#include <utility>

#include "platform/PathRules.h"
#include "text/CharRules.h"

namespace carvelin {

namespace {

// Reads through fs; each output is only noted. A path read that is not the
// input is an output looked at before it is replaced (WriteUtf8FileIfOurs),
// and noted too: one that already holds its bytes is not started at all.
class NamingFileSystem final : public IFileSystem {
 public:
  // input is kept as a view, so its text must outlive this object.
  NamingFileSystem(IFileSystem& fs, std::u16string_view input) : m_fs(fs), m_input(input) {}

  std::vector<std::u16string>& Named() { return m_named; }
  bool RanOutOfMemory() const { return m_outOfMemory; }

  FileError ReadAll(std::u16string_view path, FileBytes& out) override {
    if (path != m_input) {
      try {
        Note(path);
      } catch (const std::bad_alloc&) {
        // The flag stays set however convert words this error in its outcome, so OutputsOfDryRun
        // can still throw.
        m_outOfMemory = true;
        return {FileError::Kind::kOutOfMemory, std::make_error_code(std::errc::not_enough_memory)};
      }
    }
    return m_fs.ReadAll(path, out);
  }
  FileError CreateReplacing(std::u16string_view target,
                            std::unique_ptr<IOutputFile>& out) override {
    try {
      Note(target);
      out = std::make_unique<DiscardedOutput>();
      return {};
    } catch (const std::bad_alloc&) {
      m_outOfMemory = true;
      // A failed make_unique leaves out as it was, so an output already in it is cleared here.
      out.reset();
      return {FileError::Kind::kCannotWrite, std::make_error_code(std::errc::not_enough_memory)};
    }
  }
  bool NamesIgnoreCase(std::u16string_view path) noexcept override {
    return m_fs.NamesIgnoreCase(path);
  }

 private:
  // Notes path, unless it is the one noted last (read, then written).
  void Note(std::u16string_view path) {
    // Only the last path is compared: one that comes back after another is noted again.
    if (m_named.empty() || m_named.back() != path) m_named.emplace_back(path);
  }

  IFileSystem& m_fs;
  std::u16string_view m_input;
  std::vector<std::u16string> m_named;
  bool m_outOfMemory = false;
};

}  // namespace

std::vector<std::u16string> OutputsOfDryRun(
    FileOutcome (*convert)(std::u16string_view, IFileSystem&, const OutputChoices&) noexcept,
    std::u16string_view path, IFileSystem& fs, const OutputChoices& choices) {
  NamingFileSystem naming(fs, path);
  const FileOutcome outcome = convert(path, naming, choices);
  const bool outOfMemory = outcome.kind == FileOutcome::Kind::kReadFailed &&
                           outcome.error.kind == FileError::Kind::kOutOfMemory;
  // After either sign of exhausted memory the list may lack outputs, so the caller gets an
  // exception rather than a short list.
  if (outOfMemory || naming.RanOutOfMemory()) throw std::bad_alloc();
  return std::move(naming.Named());
}

bool IsInputOf(const InputFormat& format, std::u16string_view name) noexcept {
  return EndsWithIgnoreAsciiCase(name, format.extension);
}

std::u16string_view InputStem(const InputFormat& format, std::u16string_view name) noexcept {
  const std::size_t cut = format.extension.size();
  // Does not check that name really ends in the extension. With ".srt", "movie.srt" keeps 9 - 4 =
  // 5 units; "ab" would wrap below zero and gives an empty stem instead.
  return name.substr(0, name.size() < cut ? 0 : name.size() - cut);
}

bool NameEndsWith(std::u16string_view name, std::u16string_view suffix, bool ignoreAsciiCase) {
  // Without this the subtraction below would wrap and substr would throw std::out_of_range.
  if (name.size() < suffix.size()) return false;
  const std::u16string_view end = name.substr(name.size() - suffix.size());
  if (!ignoreAsciiCase) return SamePathText(end, suffix);
  return SamePathText(ToAsciiLower(end), ToAsciiLower(suffix));
}

}  // namespace carvelin
