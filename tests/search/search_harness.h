// Runs a search engine over a scripted console and keeps what it wrote.
#pragma once

#include <ostream>
#include <string>

#include "scripted_console.h"
#include "search.h"
#include "search_each_triple.h"
#include "search_parallel.h"
#include "search_rotation.h"

namespace cirvel::test {

enum class EngineKind { EachTriple, Rotation, Parallel };

inline const char* EngineName(EngineKind kind) {
  switch (kind) {
    case EngineKind::EachTriple: return "EachTriple";
    case EngineKind::Rotation: return "Rotation";
    case EngineKind::Parallel: return "Parallel";
  }
  return "?";
}
inline void PrintTo(EngineKind kind, std::ostream* os) { *os << EngineName(kind); }

struct SearchRun {
  std::string transcript;
  bool quit = false;  // Esc ended it before the last triple
  Problem end;        // where the sweep stood when it ended
  SearchState state;  // as the sweep left it
};

// The sweep from `start`; with `esc_at_poll` > 0, Esc is typed after that
// many polls less one, so the poll of triple number `esc_at_poll` sees it.
// `threads` is the parallel engine's.
inline SearchRun RunSearch(EngineKind kind, Problem start, long esc_at_poll, int threads = 1) {
  static TextPermutation permutation;
  static RotationTable table;
  table.n = 0;
  ScriptedConsole console;
  if (esc_at_poll > 0) console.ArriveAfterPolls(esc_at_poll - 1, "\x1b");
  Dialogue dialogue(console, [&console] { console.HaltProgram(0); });
  SearchState state;
  SearchRun run;
  run.end = start;
  try {
    if (kind == EngineKind::EachTriple) {
      EachTripleEngine engine{permutation};
      Search(engine, run.end, state, dialogue);
    } else if (kind == EngineKind::Rotation) {
      RotationEngine engine{table};
      Search(engine, run.end, state, dialogue);
    } else {
      ParallelEngine engine{threads};
      Search(engine, run.end, state, dialogue);
    }
  } catch (const Halted& halted) {
    run.quit = halted.code == 0;
  }
  run.state = state;
  run.transcript = console.Transcript();
  return run;
}

}  // namespace cirvel::test
