// The file list's logic over any row store: which paths are accepted, how a
// duplicate is found, how a path becomes a row, how selected rows go.
#pragma once

#include <string_view>

#include "batch/RowStore.h"

namespace carvelin {

// The extensions of subtitle files, in lower case, separated by ';'.
inline constexpr std::u16string_view kAcceptedExtensions = u"srt;smi";

// FindFile's result for a path that is not a subtitle file.
inline constexpr int kNotSubtitleFile = 99999;
// FindFile's result for a subtitle file that is not listed yet.
inline constexpr int kNotListed = -1;

class FileList {
 public:
  explicit FileList(IRowStore& rows) : m_rows(rows) {}

  // kNotSubtitleFile when the path's file name has no '.', or the text after
  // its last '.', with A-Z lower-cased, is not one whole entry of
  // kAcceptedExtensions (also when memory runs out); else the index of the
  // first row whose folder + name equals path exactly; else kNotListed.
  [[nodiscard]] int FindFile(std::u16string_view path) const noexcept;

  // Appends a row: the name after the last separator, the folder up to and
  // including it (empty when there is none). Tests nothing itself: callers
  // add a path only when FindFile gave kNotListed. When memory runs out no
  // row is left behind.
  void AddFile(std::u16string_view path) noexcept;

  // Deletes the selected rows, the others keeping their order; returns how
  // many were deleted (0 when none is selected).
  int DeleteSelected() noexcept;

 private:
  IRowStore& m_rows;
};

}  // namespace carvelin
