// What a Convert run tells of one row: the file's outcome, and where a run
// that places outputs (an output folder, a dry run) put each of them.
#pragma once

#include <string>
#include <vector>

#include "textfile/FileOutcome.h"

namespace carvelin {

struct PlacedOutput {
  std::u16string path;       // where it was written (or would be)
  std::u16string displaced;  // the path it was meant for, when an earlier file took it
  // Not written (or, in a dry run, would not be): a file not ours is there.
  bool notReplaced = false;
};

struct RowResult {
  FileOutcome outcome;
  // Empty when the outputs went beside their input, as the converters name
  // them.
  std::vector<PlacedOutput> placed;
};

}  // namespace carvelin
