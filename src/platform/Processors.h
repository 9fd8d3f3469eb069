// How many processors this process may run on, for sizing its work.
#pragma once

namespace carvelin {

// The processors the program may use: those of its affinity mask (a run
// under taskset sees only its own), at least 1. Never throws.
[[nodiscard]] int UsableProcessorCount() noexcept;

}  // namespace carvelin
