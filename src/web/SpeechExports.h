// What the page's last speech run found, for the run that syncs to it.
#pragma once

#include <cstdint>
#include <span>

namespace carvelin {

// The start and end times (ms) in pairs of the spans the last finished
// sound track held; empty when none has finished since its begin.
[[nodiscard]] std::span<const std::int32_t> LastSpeechSpans() noexcept;

}  // namespace carvelin
