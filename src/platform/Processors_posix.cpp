/*
 * Takes the processor count from the affinity mask on Linux, otherwise from the processors online.
 */
#include <sched.h>
#include <unistd.h>

#include "platform/Processors.h"

namespace carvelin {

int UsableProcessorCount() noexcept {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
#endif
  // Linux gets here too when the machine's mask outgrows cpu_set_t; sysconf answers -1 on failure.
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

}  // namespace carvelin
