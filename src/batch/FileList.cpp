#include "batch/FileList.h"

#include <new>
#include <string>

#include "batch/Formats.h"
#include "platform/PathRules.h"

namespace carvelin {

namespace {

// Index of the last unit c in text, or -1 when there is none.
std::ptrdiff_t LastIndexOf(std::u16string_view text, char16_t c) {
  const std::size_t at = text.rfind(c);
  return at == std::u16string_view::npos ? -1 : static_cast<std::ptrdiff_t>(at);
}

}  // namespace

int FileList::FindFile(std::u16string_view path) const noexcept {
  try {
    // A '.' at or before the last separator belongs to a folder name (or is
    // missing), so the file name itself has no extension.
    const std::size_t slash = LastPathSeparator(path);
    const std::ptrdiff_t dot = LastIndexOf(path, u'.');
    if (dot < 0 ||
        (slash != std::u16string_view::npos && static_cast<std::ptrdiff_t>(slash) >= dot)) {
      return kNotSubtitleFile;
    }
    // The extension holds its one '.' first, so it ends in a format's
    // extension only when it is that whole extension.
    if (FormatOfFile(path.substr(static_cast<std::size_t>(dot))) == nullptr) {
      return kNotSubtitleFile;
    }

    // Compared as the file system compares names: exactly on POSIX, where
    // names that differ in case are different files, ignoring case on
    // Windows, where Mixed.SRT and mixed.srt are one file.
    const int rowCount = m_rows.RowCount();
    if (rowCount != m_indexedRows) Reindex(rowCount);
    const auto found = m_firstRow.find(path);
    return found == m_firstRow.end() ? kNotListed : found->second;
  } catch (const std::bad_alloc&) {
    return kFindOutOfMemory;
  }
}

void FileList::Reindex(int rowCount) const {
  // A build cut short by a lack of memory leaves the index untrusted.
  m_indexedRows = -1;
  m_firstRow.clear();
  for (int i = 0; i < rowCount; ++i) {
    // emplace keeps the first row of a path listed twice.
    m_firstRow.emplace(m_rows.CellText(i, kColumnFolder) + m_rows.CellText(i, kColumnName), i);
  }
  m_indexedRows = rowCount;
}

bool FileList::AddFile(std::u16string_view path) noexcept {
  const std::size_t slash = LastPathSeparator(path);
  const std::size_t split = slash == std::u16string_view::npos ? 0 : slash + 1;
  const std::u16string_view name = path.substr(split);
  const std::u16string_view folder = path.substr(0, split);
  int row = -1;
  try {
    row = m_rows.RowCount();
    m_rows.AppendRow(name);
    m_rows.SetCellText(row, kColumnFolder, folder);
  } catch (const std::bad_alloc&) {
    m_indexedRows = -1;
    // A row without its folder would convert a file of the same name in the
    // working folder instead, so a half-made row goes again.
    try {
      if (row >= 0 && m_rows.RowCount() > row) m_rows.DeleteRow(row);
    } catch (const std::bad_alloc&) {
    }
    return false;
  }
  // The index follows only when it described exactly the rows before this
  // one; otherwise it is built again on the next look-up.
  if (row != m_indexedRows) {
    m_indexedRows = -1;
    return true;
  }
  try {
    m_firstRow.emplace(path, row);
    m_indexedRows = row + 1;
  } catch (const std::bad_alloc&) {
    // The row stands; only the index is built again.
    m_indexedRows = -1;
  }
  return true;
}

FileList::Deletion FileList::DeleteSelected() noexcept {
  Deletion result;
  try {
    const std::vector<int> selected = m_rows.SelectedRows();
    // Each deletion moves the later rows up by one, so the j-th selected row
    // now stands j places above where it was.
    for (const int row : selected) {
      m_rows.DeleteRow(row - result.deleted);
      ++result.deleted;
    }
  } catch (const std::bad_alloc&) {
    result.outOfMemory = true;
  }
  // The row count has changed, so the next look-up builds the index again.
  return result;
}

}  // namespace carvelin
