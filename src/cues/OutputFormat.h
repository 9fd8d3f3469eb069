// The names that follow from the subtitle format an output is written in.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "textfile/OutputChoices.h"

namespace carvelin {

// ".srt" or ".vtt".
std::u16string_view OutputSuffix(OutputFormat format) noexcept;

// The name of the one output of several classes merged: stem, ".", the
// classes' labels (their names, or their languages) joined by "+", and the
// format's suffix ("Movie" with KRCC and ENCC gives "Movie.KRCC+ENCC.srt").
// May throw std::bad_alloc.
std::u16string MergedOutputName(std::u16string_view stem, std::span<const std::u16string> labels,
                                OutputFormat format);

}  // namespace carvelin
