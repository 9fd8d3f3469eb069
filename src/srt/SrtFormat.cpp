#include "srt/SrtFormat.h"

#include "cues/OutputFormat.h"
#include "srt/SrtRewriter.h"

namespace carvelin {

namespace {

constexpr std::u16string_view kRewritten = u".UTF8.srt";

OutputReach Reach(std::u16string_view name, const OutputChoices& choices) {
  // A name shorter than its extension may be a folder's end and an output
  // of the folder's name: it is not told.
  if (name.size() < 4) return {};
  return {true, CSrtRewriter::OutputPath(name, choices.format), false};
}

// NAME.UTF8.srt, ours by its shape whatever the choices, and under another
// format NAME and its suffix.
void OwnerStems(std::u16string_view name, const OutputChoices& choices, bool ignoreAsciiCase,
                std::vector<std::u16string_view>& stems) {
  if (NameEndsWith(name, kRewritten, ignoreAsciiCase)) {
    stems.push_back(name.substr(0, name.size() - kRewritten.size()));
  }
  if (choices.format != OutputFormat::kSubRip) {
    const std::u16string_view suffix = OutputSuffix(choices.format);
    if (NameEndsWith(name, suffix, ignoreAsciiCase)) {
      stems.push_back(name.substr(0, name.size() - suffix.size()));
    }
  }
}

// Its one output is named from its name, whatever the file holds; the
// rewrite's usual name counts too, being ours by its shape.
std::vector<std::u16string> OutputsOf(std::u16string_view path, IFileSystem&,
                                      const OutputChoices& choices) {
  std::vector<std::u16string> outputs{CSrtRewriter::OutputPath(path, choices.format)};
  if (choices.format != OutputFormat::kSubRip) outputs.push_back(CSrtRewriter::OutputPath(path));
  return outputs;
}

FileOutcome Convert(std::u16string_view path, IFileSystem& fs,
                    const OutputChoices& choices) noexcept {
  CSrtRewriter rewriter;
  return rewriter.RewriteFile(path, fs, choices);
}

constexpr InputFormat kSubRip{
    u".srt", FileOutcome::Conversion::kRewriteSrt, Reach, OwnerStems, OutputsOf, Convert};

}  // namespace

const InputFormat& SubRipFormat() noexcept { return kSubRip; }

}  // namespace carvelin
