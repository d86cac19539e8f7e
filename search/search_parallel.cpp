/*
 * Sweeps the triples one table at a time: the pipeline hands over the table of the next (n, m),
 * the calling thread walks it and then frees its slot for the builders.
 */
#include "search/search_parallel.h"

#include "console/dialogue.h"
#include "console/process_console.h"
#include "search/search.h"
#include "search/table_pipeline.h"
#include "search/table_walk.h"

namespace cirvel::josephus {
struct Problem;
}  // namespace cirvel::josephus

namespace cirvel::search {

int AvailableThreads() { return console::AvailableProcessors(); }

void Search(ParallelEngine& engine, josephus::Problem& problem, SearchState& state,
            console::Dialogue& dialogue) {
  TablePipeline pipeline(engine.threads, problem);
  // Esc ends the process from inside a poll: the workers stop first.
  console::Dialogue polling(dialogue.console(), [&] {
    pipeline.Stop();
    dialogue.Quit();
  });
  // WalkTable leaves problem.f at the table's last f, so one step reaches the next (n, m).
  do {
    const Slot& slot = pipeline.Acquire();
    WalkTable(slot.table(), slot.most_fixed, problem, state, polling, dialogue);
    pipeline.Release();
  } while (StepToNextTriple(problem));
}

}  // namespace cirvel::search
