/*
 * Counts the processors the calling thread may run on: the smaller of the hardware's count and its
 * affinity mask, or 1 when neither is known.
 */
#include <sched.h>

#include <thread>

#include "console/process_console.h"

namespace cirvel::console {

int AvailableProcessors() {
  int processors = static_cast<int>(std::thread::hardware_concurrency());
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    int count = CPU_COUNT(&allowed);
    if (count > 0 && (processors <= 0 || count < processors)) processors = count;
  }
  return processors > 0 ? processors : 1;
}

}  // namespace cirvel::console
