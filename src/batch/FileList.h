// The file list's logic over any row store: which paths are accepted, how a
// duplicate is found, how a path becomes a row, how selected rows go.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "batch/RowStore.h"
#include "platform/PathRules.h"

namespace carvelin {

// FindFile's result for a path that is not a subtitle file.
inline constexpr int kNotSubtitleFile = 99999;
// FindFile's result for a subtitle file that is not listed yet.
inline constexpr int kNotListed = -1;
// FindFile's result when memory ran out while the list was searched:
// nothing is known of the path, and it must not be added.
inline constexpr int kFindOutOfMemory = -2;

// The list remembers the first row of every listed path, so that bringing in
// n paths costs n look-ups rather than n * n row reads. It adds to that index
// as it adds rows, and builds it again from the rows whenever their count is
// not the one it last saw: after its own deletions, and after rows added or
// deleted by other hands (a window emptying its list). Other hands must not
// change rows in ways that keep the count (a name or folder rewritten, a row
// deleted and another added between two calls).
class FileList {
 public:
  explicit FileList(IRowStore& rows) : m_rows(rows) {}

  // kNotSubtitleFile when the path's file name has no '.', or the text from
  // its last '.' on, A-Z case ignored, is not the extension of one of the
  // input formats (InputFormats); else the index of the first row whose
  // folder + name names the same file as path (compared exactly on POSIX, ignoring
  // case on Windows: SamePathText); else kNotListed. kFindOutOfMemory when
  // memory runs out.
  [[nodiscard]] int FindFile(std::u16string_view path) const noexcept;

  // Appends a row: the name after the last separator ('/', and on Windows
  // '\\' too), the folder up to and including it (empty when there is
  // none). Tests nothing itself: callers add a path only when FindFile gave
  // kNotListed. False when memory ran out: the path is not listed then, and
  // a row made without its folder is deleted again (a store that cannot
  // delete it either keeps it, a row of the working folder).
  bool AddFile(std::u16string_view path) noexcept;

  struct Deletion {
    // How many rows went (0 when none is selected).
    int deleted = 0;
    // True when memory ran out first: the selected rows after the first
    // `deleted` ones are still listed.
    bool outOfMemory = false;
  };
  // Deletes the selected rows, the others keeping their order.
  Deletion DeleteSelected() noexcept;

 private:
  // Paths are told apart as the file system tells names apart.
  struct PathHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view path) const noexcept { return PathTextHash(path); }
  };
  struct SamePath {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const noexcept {
      return SamePathText(a, b);
    }
  };
  using PathIndex = std::unordered_map<std::u16string, int, PathHash, SamePath>;

  // Builds the index from the rows' folder + name cells. May throw.
  void Reindex(int rowCount) const;

  IRowStore& m_rows;
  // Full path -> its first row. Trusted only while the store holds exactly
  // m_indexedRows rows; -1 when it must be built again.
  mutable PathIndex m_firstRow;
  mutable int m_indexedRows = -1;
};

}  // namespace carvelin
