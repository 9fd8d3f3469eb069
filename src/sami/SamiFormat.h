// SAMI as an input format of a run: NAME.smi is converted into one
// NAME.LABEL.srt per class beside it, LABEL the class's name or, as the
// choices say, its language (see CSamiConverter).
#pragma once

#include "textfile/InputFormat.h"

namespace carvelin {

[[nodiscard]] const InputFormat& SamiFormat() noexcept;

}  // namespace carvelin
