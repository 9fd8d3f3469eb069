// SubRip as an input format of a run: NAME.srt is rewritten into
// NAME.UTF8.srt beside it (see CSrtRewriter).
#pragma once

#include "textfile/InputFormat.h"

namespace carvelin {

[[nodiscard]] const InputFormat& SubRipFormat() noexcept;

}  // namespace carvelin
