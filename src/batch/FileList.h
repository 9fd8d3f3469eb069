// The file list's logic over any row store: which paths are accepted, how a
// duplicate is found, how a path becomes a row, how selected rows go.
#pragma once

#include <string_view>

#include "batch/RowStore.h"

namespace carvelin {

// FindFile's result for a path that is not a subtitle file.
inline constexpr int kNotSubtitleFile = 99999;
// FindFile's result for a subtitle file that is not listed yet.
inline constexpr int kNotListed = -1;

class FileList {
 public:
  explicit FileList(IRowStore& rows) : m_rows(rows) {}

  // kNotSubtitleFile when the text after the path's last '.' in its file
  // name, lower-cased, is neither "srt" nor "smi"; the index of the first row
  // whose folder + name equals path; else kNotListed.
  [[nodiscard]] int FindFile(std::u16string_view path) const;

  // Appends a row: the name after the last separator, the folder up to and
  // including it (empty when there is none). Tests nothing itself.
  void AddFile(std::u16string_view path);

  // Deletes the selected rows; returns how many.
  int DeleteSelected();

 private:
  IRowStore& m_rows;
};

}  // namespace carvelin
