// The page's options as one text, a line for each, named as carvelin-cli
// names its own ("encoding=utf8", "merge=ko,en", "plain", "shift=-1.5").
// They are read by carvelin-cli's own table of options, so that the page
// and the command line take, refuse and set every value alike; what is
// wrong is said per option, for the page to show beside its field.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/CommandLine.h"

namespace carvelin {

// One option the page gave that cannot be used: its name as in the text
// ("shift"), empty for a problem of the options together, and why, one
// line of English as carvelin-cli says it.
struct OptionProblem {
  std::u16string option;
  std::string reason;
};

struct PageOptions {
  // What the options set, as carvelin-cli's arguments would.
  CliSettings settings;
  std::vector<OptionProblem> problems;
};

// Reads text, lines of NAME or NAME=VALUE separated by LF, each as the
// argument --NAME or --NAME=VALUE of carvelin-cli. Only the options the
// page offers are taken (lang-names, merge, plain, encoding, format, shift,
// fps, sync-to, sync-class); any other is a problem of its own. Each line
// is read alone, so that each problem names its option, then all of them
// together, for what they cannot be together. May throw std::bad_alloc.
[[nodiscard]] PageOptions ReadPageOptions(std::u16string_view text);

}  // namespace carvelin
