#include "srt/SrtFormat.h"

#include "srt/RetimedRewrite.h"
#include "srt/SrtRewriter.h"

namespace carvelin {

namespace {

constexpr std::u16string_view kRewritten = u".UTF8.srt";

OutputReach Reach(std::u16string_view name, const OutputChoices&) {
  // A name shorter than its extension may be a folder's end and an output
  // of the folder's name: it is not told.
  if (name.size() < 4) return {};
  return {true, CSrtRewriter::OutputPath(name), false};
}

void OwnerStems(std::u16string_view name, const OutputChoices&, bool ignoreAsciiCase,
                std::vector<std::u16string_view>& stems) {
  if (NameEndsWith(name, kRewritten, ignoreAsciiCase)) {
    stems.push_back(name.substr(0, name.size() - kRewritten.size()));
  }
}

// Its one output is named from its name, whatever the file holds.
std::vector<std::u16string> OutputsOf(std::u16string_view path, IFileSystem&,
                                      const OutputChoices&) {
  return {CSrtRewriter::OutputPath(path)};
}

FileOutcome Convert(std::u16string_view path, IFileSystem& fs,
                    const OutputChoices& choices) noexcept {
  if (choices.timing.Active()) return RewriteRetimed(path, fs, choices.timing);
  CSrtRewriter rewriter;
  return rewriter.RewriteFile(path, fs);
}

constexpr InputFormat kSubRip{
    u".srt", FileOutcome::Conversion::kRewriteSrt, Reach, OwnerStems, OutputsOf, Convert};

}  // namespace

const InputFormat& SubRipFormat() noexcept { return kSubRip; }

}  // namespace carvelin
