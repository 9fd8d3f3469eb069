/*
 * Drives a whole Convert run for a test and collects what it left. Rows are listed first and
 * converted second, as two separate calls, so that a test can change the disk in between;
 * ConvertListed chains both over a row store of its own.
 */
#include "ConvertHelpers.h"

#include <algorithm>
#include <system_error>

#include "batch/ConvertRun.h"
#include "batch/FileList.h"
#include "platform/PathRules.h"

namespace carvelin::testing {

namespace {

class SilentObserver final : public IRunObserver {
 public:
  void OnRowDone(int, std::u16string_view, const RowResult&) override {}
  void ShowMessage(std::u16string_view) override {}
};

}  // namespace

std::vector<std::string> ListFolder(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // With ec given, a folder that cannot be opened yields an end iterator instead of throwing, so
  // the loop body never runs.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void ListFiles(MemoryRowStore& rows, const std::vector<std::filesystem::path>& files) {
  FileList list(rows);
  for (const auto& file : files) {
    const std::u16string text = PathToText(file.native());
    // A path given twice gets one row, so there can be fewer statuses than files.
    if (list.FindFile(text) == kNotListed) list.AddFile(text);
  }
}

std::vector<std::u16string> ConvertRows(MemoryRowStore& rows, IFileSystem& fs) {
  SilentObserver notifier;
  RunConvert(rows, notifier, fs);
  std::vector<std::u16string> statuses;
  for (int row = 0; row < rows.RowCount(); ++row)
    statuses.push_back(rows.CellText(row, kColumnStatus));
  return statuses;
}

std::vector<std::u16string> ConvertListed(const std::vector<std::filesystem::path>& files,
                                          IFileSystem& fs) {
  MemoryRowStore rows;
  ListFiles(rows, files);
  return ConvertRows(rows, fs);
}

}  // namespace carvelin::testing
