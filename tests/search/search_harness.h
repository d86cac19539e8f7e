// Runs a search engine over a scripted console and keeps what it wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "console/dialogue.h"
#include "josephus/problem.h"
#include "josephus/rotation_table.h"
#include "search/search.h"
#include "search/search_parallel.h"
#include "search/search_rotation.h"
#include "tests/search/search_each_triple.h"
#include "tests/support/halted.h"
#include "tests/support/scripted_console.h"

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
  bool quit = false;          // Esc ended it before the last triple
  josephus::Problem end;      // where the sweep stood when it ended
  search::SearchState state;  // as the sweep left it
};

// The sweep from `start`; with `esc_at_poll` > 0, Esc is typed after that
// many polls less one, so the poll of triple number `esc_at_poll` sees it.
// `threads` is the parallel engine's.
inline SearchRun RunSearch(EngineKind kind, josephus::Problem start, long esc_at_poll,
                           int threads = 1) {
  static josephus::TextPermutation permutation;
  static josephus::RotationTable table;
  table.n = 0;
  ScriptedConsole console;
  if (esc_at_poll > 0) console.ArriveAfterPolls(esc_at_poll - 1, "\x1b");
  console::Dialogue dialogue(console, [&console] { console.HaltProgram(0); });
  search::SearchState state;
  SearchRun run;
  run.end = start;
  try {
    if (kind == EngineKind::EachTriple) {
      EachTripleEngine engine{permutation};
      search::Search(engine, run.end, state, dialogue);
    } else if (kind == EngineKind::Rotation) {
      search::RotationEngine engine{table};
      search::Search(engine, run.end, state, dialogue);
    } else {
      search::ParallelEngine engine{threads};
      search::Search(engine, run.end, state, dialogue);
    }
  } catch (const Halted& halted) {
    run.quit = halted.code == 0;
  }
  run.state = state;
  run.transcript = console.Transcript();
  return run;
}

// Every start of n = 1..9: each m up to n + 3 and 32767, each f up to
// n + 1, 100 and 32767.
inline std::vector<josephus::Problem> EverySmallStart() {
  std::vector<josephus::Problem> starts;
  for (int n = 1; n <= 9; ++n) {
    std::vector<int> ms{32767};
    for (int m = 1; m <= n + 3; ++m) ms.push_back(m);
    std::vector<int> fs{32767, 100};
    for (int f = 1; f <= n + 1; ++f) fs.push_back(f);
    for (int m : ms)
      for (int f : fs)
        starts.push_back(josephus::Problem{static_cast<std::int16_t>(n),
                                           static_cast<std::int16_t>(m),
                                           static_cast<std::int16_t>(f)});
  }
  return starts;
}

// Start values the sweep must first bring into range (f > n, m > n, 32767),
// the smallest circles, and searches long enough to write progress lines.
inline const std::vector<josephus::Problem>& StartValueCases() {
  static const std::vector<josephus::Problem> starts = {
      {10, 3, 12},  {10, 50, 7},   {10, 3, 32767}, {10, 32767, 1},
      {1, 1, 1},    {150, 1, 1},   {100, 101, 95}, {99, 2, 1},
      {1000, 2, 1}, {200, 1, 300}, {37, 39, 37},   {64, 32767, 32767}};
  return starts;
}

// Two engines from the same start, Esc typed at the same poll: the same
// complete output, ended the same way at the same triple, with the same
// state left behind. `threads` is the candidate's, if it is the parallel one.
inline void ExpectSameSearch(EngineKind reference, EngineKind candidate, josephus::Problem start,
                             long esc_at_poll, int threads = 1) {
  SearchRun expected = RunSearch(reference, start, esc_at_poll);
  SearchRun actual = RunSearch(candidate, start, esc_at_poll, threads);
  const std::string where =
      std::string(EngineName(candidate)) + " against " + EngineName(reference) + " from (" +
      std::to_string(start.n) + ", " + std::to_string(start.m) + ", " + std::to_string(start.f) +
      "), Esc at poll " + std::to_string(esc_at_poll) + ", " + std::to_string(threads) + " threads";
  ASSERT_EQ(actual.transcript, expected.transcript) << where;
  ASSERT_EQ(actual.quit, expected.quit) << where;
  ASSERT_EQ(actual.end.n, expected.end.n) << where;
  ASSERT_EQ(actual.end.m, expected.end.m) << where;
  ASSERT_EQ(actual.end.f, expected.end.f) << where;
  ASSERT_EQ(actual.state.fixed_count, expected.state.fixed_count) << where;
  ASSERT_EQ(actual.state.best_fixed_count, expected.state.best_fixed_count) << where;
}

}  // namespace cirvel::test
