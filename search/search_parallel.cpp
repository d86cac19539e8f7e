#include "search_parallel.h"

#include <sched.h>

#include <thread>

#include "dialogue.h"
#include "search.h"
#include "table_pipeline.h"
#include "table_walk.h"

namespace cirvel {

struct Problem;

int AvailableThreads() {
  int threads = static_cast<int>(std::thread::hardware_concurrency());
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    int count = CPU_COUNT(&allowed);
    if (count > 0 && (threads <= 0 || count < threads)) threads = count;
  }
  return threads > 0 ? threads : 1;
}

void Search(ParallelEngine& engine, Problem& triple, SearchState& state, Dialogue& dialogue) {
  TablePipeline pipeline(engine.threads, triple);
  // Esc ends the process from inside a poll: the workers stop first.
  Dialogue polling(dialogue.console(), [&] {
    pipeline.Stop();
    dialogue.Quit();
  });
  do {
    const Slot& slot = pipeline.Acquire();
    WalkTable(slot.table(), slot.most_fixed, triple, state, polling, dialogue);
    pipeline.Release();
  } while (StepToNextTriple(triple));
}

}  // namespace cirvel
