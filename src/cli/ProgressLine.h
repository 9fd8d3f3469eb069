// carvelin-cli's progress line: one line on standard error, rewritten in
// place as files finish, that says how many of the listed files are done,
// how many failed so far and which file is in progress. It never wraps, so
// a carriage return always takes the cursor back to its start.
#pragma once

#include <iosfwd>
#include <string_view>

namespace carvelin {

// Its text comes from ProgressText (batch/ProgressText.h).
class ProgressLine {
 public:
  // columns: the terminal's width, 0 when unknown (80 is assumed).
  ProgressLine(std::ostream& err, int columns)
      : m_err(err), m_columns(columns > 0 ? columns : 80) {}
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Replaces the line shown, if any, with this one.
  void Show(int done, int listed, int failed, std::u16string_view path);
  // Takes the line away, leaving the cursor at the start of an empty line;
  // nothing when none is shown.
  void Clear();

 private:
  std::ostream& m_err;
  int m_columns;
  bool m_shown = false;
};

}  // namespace carvelin
