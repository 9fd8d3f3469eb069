#include "sami/SamiFormat.h"

#include <utility>

#include "cues/OutputFormat.h"
#include "sami/SamiConverter.h"

namespace carvelin {

namespace {

constexpr std::u16string_view kSrt = u".srt";

// Every output is the stem, ".", a label and ".srt"; the labels are known
// only once the file is read.
OutputReach Reach(std::u16string_view name, const OutputChoices&) {
  if (name.size() < 4) return {};
  std::u16string family(name.substr(0, name.size() - 4));
  family += u'.';
  return {true, std::move(family), true};
}

// NAME "." X ".srt" for any X, dots and the empty text included: every '.'
// that leaves room for the ".srt" after it may end a SAMI file's stem. Under
// another format, its suffix in place of ".srt" too.
void OwnerStems(std::u16string_view name, const OutputChoices& choices, bool ignoreAsciiCase,
                std::vector<std::u16string_view>& stems) {
  std::u16string_view suffix = kSrt;
  if (!NameEndsWith(name, suffix, ignoreAsciiCase)) {
    suffix = OutputSuffix(choices.format);
    if (!NameEndsWith(name, suffix, ignoreAsciiCase)) return;
  }
  const std::size_t lastDot = name.size() - suffix.size();
  for (std::size_t dot = name.find(u'.'); dot < lastDot; dot = name.find(u'.', dot + 1)) {
    stems.push_back(name.substr(0, dot));
  }
}

FileOutcome Convert(std::u16string_view path, IFileSystem& fs,
                    const OutputChoices& choices) noexcept {
  CSamiConverter converter;
  return converter.ConvertFile(path, fs, choices);
}

// The labels come from the classes the file holds (and their languages).
// A class's own name is ours by its shape whatever the choices, so the
// outputs a run without them writes count too: a folder converted once
// without --lang-names, --merge or --format and then with them does not
// take the first outputs for inputs. The timing moves no name, so it is
// left out: a walk would otherwise pay a sync per file for names alone, and
// the names a file the sync refuses would write stay its outputs.
std::vector<std::u16string> OutputsOf(std::u16string_view path, IFileSystem& fs,
                                      const OutputChoices& choices) {
  OutputChoices untimed = choices;
  untimed.timing = {};
  std::vector<std::u16string> outputs = OutputsOfDryRun(Convert, path, fs, untimed);
  if (choices.languageNames || choices.merge || choices.format != OutputFormat::kSubRip) {
    // Only the names matter: the usual outputs' names.
    const OutputChoices byClass{.replace = choices.replace};
    for (std::u16string& output : OutputsOfDryRun(Convert, path, fs, byClass)) {
      outputs.push_back(std::move(output));
    }
  }
  return outputs;
}

constexpr InputFormat kSami{
    u".smi", FileOutcome::Conversion::kConvertSami, Reach, OwnerStems, OutputsOf, Convert};

}  // namespace

const InputFormat& SamiFormat() noexcept { return kSami; }

}  // namespace carvelin
