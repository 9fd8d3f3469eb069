/*
 * Turns the page's option text into settings in two passes over the same parser. The first tries
 * each line alone and collects the problems; only when there are none does the second parse all
 * lines together into the settings returned. After a problem in the first pass those settings are
 * still the defaults.
 */
#include "web/PageOptions.h"

#include <array>

namespace carvelin {

namespace {

constexpr std::array<std::u16string_view, 9> kPageOptions = {
    u"lang-names", u"merge", u"plain",   u"encoding",  u"format",
    u"shift",      u"fps",   u"sync-to", u"sync-class"};

bool PageOffers(std::u16string_view name) {
  for (const std::u16string_view offered : kPageOptions) {
    if (name == offered) return true;
  }
  return false;
}

// The arguments read with a FILE after them, as carvelin-cli needs one; the
// FILE is never looked at.
ParsedCommandLine Parse(std::vector<std::u16string> args, CliSettings& settings) {
  args.emplace_back(u"--");
  args.emplace_back(u"page");
  return ParseCommandLine(args, settings);
}

}  // namespace

PageOptions ReadPageOptions(std::u16string_view text) {
  PageOptions read;
  std::vector<std::u16string> args;
  std::size_t at = 0;
  // For "plain\nfps=25", 12 units long, lines start at 0 and 6; then at becomes 13 and the loop
  // ends.
  while (at <= text.size()) {
    std::size_t end = text.find(u'\n', at);
    if (end == text.npos) end = text.size();
    const std::u16string_view line = text.substr(at, end - at);
    at = end + 1;
    if (line.empty()) continue;
    // Without a "=" find gives npos, and substr then takes the whole line as the name.
    const std::u16string_view name = line.substr(0, line.find(u'='));
    if (!PageOffers(name)) {
      read.problems.push_back({std::u16string(name), "not an option of this page"});
      continue;
    }
    std::u16string arg = u"--" + std::u16string(line);
    // Settings for this trial only, so that no line is judged or changed by another.
    CliSettings alone;
    const ParsedCommandLine parsed = Parse({arg}, alone);
    if (parsed.action != ParsedCommandLine::Action::kRun) {
      read.problems.push_back({std::u16string(name), parsed.problem});
      continue;
    }
    args.push_back(std::move(arg));
  }
  if (!read.problems.empty()) return read;
  const ParsedCommandLine together = Parse(std::move(args), read.settings);
  if (together.action != ParsedCommandLine::Action::kRun) {
    read.problems.push_back({std::u16string(), together.problem});
  }
  return read;
}

}  // namespace carvelin
