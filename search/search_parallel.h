// The parallel engine: the rotation engine's tables built ahead on every
// processor.
//
// Worker threads build the rotation tables of the coming (n, m) in search
// order into a fixed ring of tables, at most one ring ahead of the sweep.
// The calling thread walks the triples in order exactly as the other
// engines do: it alone writes the records and progress lines and polls the
// keyboard, once per triple, so the output is the same whatever the number
// of threads. While the table it needs is not ready it builds coming tables
// itself. The ring and the threads are taken when a search starts and given
// back when it ends; nothing is allocated per triple or per (n, m).
#pragma once

namespace cirvel::console {
class Dialogue;
}  // namespace cirvel::console

namespace cirvel::josephus {
struct Problem;
}  // namespace cirvel::josephus

namespace cirvel::search {

struct SearchState;

// The processors this process may run on, as its platform tells
// (AvailableProcessors): the machine's, narrowed by the CPU affinity mask,
// on a terminal. At least 1.
int AvailableThreads();

struct ParallelEngine {
  // Threads that build tables, the calling thread included. 1: the calling
  // thread alone, without workers. More than 32 are used as 32, which is
  // already more than the one walking thread can keep up with.
  int threads = 1;
};

// The sweep from `triple` to the end, or until Esc ends the program, as
// Search over the other engines. Every worker has stopped and been joined
// before this returns and before the quit action runs.
void Search(ParallelEngine& engine, josephus::Problem& problem, SearchState& state,
            console::Dialogue& dialogue);

}  // namespace cirvel::search
