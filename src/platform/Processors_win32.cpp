/*
 * Counts the processors this process may run on, at least 1.
 */
#include <windows.h>

#include "platform/Processors.h"

namespace carvelin {

int UsableProcessorCount() noexcept {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  // A process with threads in several processor groups gets a zero mask.
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0) {
    int count = 0;
    for (; process != 0; process &= process - 1) ++count;
    return count;
  }
  const DWORD all = ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  return all > 0 ? static_cast<int>(all) : 1;
}

}  // namespace carvelin
