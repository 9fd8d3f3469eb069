/*
 * Joins output names from their parts; the suffix brings its own dot, and every format but WebVTT
 * gets the SubRip one.
 */
#include "cues/OutputFormat.h"

namespace carvelin {

std::u16string_view OutputSuffix(OutputFormat format) noexcept {
  return format == OutputFormat::kWebVtt ? u".vtt" : u".srt";
}

std::u16string MergedOutputName(std::u16string_view stem, std::span<const std::u16string> labels,
                                OutputFormat format) {
  std::u16string name(stem);
  name += u'.';
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (i > 0) name += u'+';
    name += labels[i];
  }
  name += OutputSuffix(format);
  return name;
}

}  // namespace carvelin
