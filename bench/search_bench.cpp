// Cirvel3's sweep: triples per second of the per-triple engine from the
// start triples a user types, and the whole of one n by the rotation
// engine and the per-triple engine, in one run. The per-triple engine
// cannot finish a whole n here, so it runs a fixed sample of triples spread
// over every m of that n and is scaled up. Every whole-n benchmark is timed
// by the clock on the wall, which is what threads shorten; the parallel
// engine's scaling is measured on the program's own console, into a pipe
// and onto a pseudo-terminal, by bench_search_console.
#include <benchmark/benchmark.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <map>
#include <string>

#include "console/dialogue.h"
#include "josephus/problem.h"
#include "josephus/rotation_table.h"
#include "search/search.h"
#include "search/search_parallel.h"
#include "search/search_rotation.h"
#include "terminal/terminal_console.h"
#include "tests/search/search_each_triple.h"
#include "tests/support/null_console.h"
#include "tests/support/pseudo_terminal.h"

namespace {

struct Bench {
  // Takes everything and never has a key: the sweep's own cost, with the
  // once-per-triple KeyWaiting reduced to its virtual call.
  cirvel::test::NullConsole console;
  cirvel::console::Dialogue dialogue{console, [] { std::terminate(); }};
  cirvel::josephus::TextPermutation permutation;
  cirvel::josephus::RotationTable table;
};

Bench bench;

// The first `triples` triples of a search from (n, 2, 1), one full
// elimination each.
void BM_EachTripleFromStart(benchmark::State& state) {
  const auto n = static_cast<std::int16_t>(state.range(0));
  const std::int64_t triples = state.range(1);
  cirvel::test::EachTripleEngine engine{bench.permutation};
  for (auto _ : state) {
    cirvel::josephus::Problem problem{n, 2, 1};
    cirvel::search::SearchState search;
    for (std::int64_t t = 0; t < triples; ++t) {
      cirvel::search::SearchTriple(engine, problem, search, bench.dialogue);
      cirvel::search::StepToNextTriple(problem);
    }
    benchmark::DoNotOptimize(search.best_fixed_count);
  }
  state.counters["triples_per_second"] =
      benchmark::Counter(static_cast<double>(triples) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
// From (200, 2, 1): the whole of n = 200. Larger n are measured by the
// sample below: the first values of m of an n are its cheapest triples.
BENCHMARK(BM_EachTripleFromStart)
    ->Args({200, 200 * 201})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The n(n + 1) triples of a whole n, per second.
void CountTriples(benchmark::State& state, int n) {
  const double triples = static_cast<double>(n) * (n + 1);
  state.counters["triples_per_second"] = benchmark::Counter(
      triples * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The whole of n: m = 2 .. n + 2, f = 1 .. n, by the rotation engine.
void WholeNByRotation(benchmark::State& state, cirvel::console::Dialogue& dialogue) {
  const auto n = static_cast<std::int16_t>(state.range(0));
  cirvel::search::RotationEngine engine{bench.table};
  for (auto _ : state) {
    bench.table.n = 0;
    cirvel::josephus::Problem problem{n, 2, 1};
    cirvel::search::SearchState search;
    do {
      cirvel::search::SearchTriple(engine, problem, search, dialogue);
    } while (cirvel::search::StepToNextTriple(problem) && problem.n == n);
    benchmark::DoNotOptimize(search.best_fixed_count);
  }
  CountTriples(state, n);
}

void BM_WholeNByRotation(benchmark::State& state) { WholeNByRotation(state, bench.dialogue); }
BENCHMARK(BM_WholeNByRotation)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// n = 16000 takes about 10 s on one thread: one iteration.
BENCHMARK(BM_WholeNByRotation)->Arg(16000)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// The program's own console: keys from a pseudo-terminal nobody types on,
// so that every poll is the terminal console's KeyWaiting, and the text to
// /dev/null.
cirvel::console::Dialogue& TerminalDialogue() {
  static cirvel::test::PseudoTerminal keyboard;
  static const int screen = open("/dev/null", O_WRONLY);
  static cirvel::terminal::TerminalConsole console(keyboard.Terminal(), screen);
  static cirvel::console::Dialogue dialogue(console, [] { std::terminate(); });
  return dialogue;
}

// The whole of n on the real console: what the once-per-triple KeyWaiting
// and the record and progress lines cost beside the engine itself.
void BM_WholeNByRotationOnTerminal(benchmark::State& state) {
  WholeNByRotation(state, TerminalDialogue());
}
BENCHMARK(BM_WholeNByRotationOnTerminal)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The per-triple engine over a sample of the same n: 24 values of m spread
// evenly over 2 .. n + 2, each with 4 values of f spread over 1 .. n. A
// triple's cost depends on m, hardly on f. seconds_per_whole_n scales the
// sample up to the n(n + 1) triples of the whole n.
void BM_WholeNByEachTripleSampled(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  constexpr int SampledM = 24;
  constexpr int SampledF = 4;
  cirvel::test::EachTripleEngine engine{bench.permutation};
  for (auto _ : state) {
    cirvel::search::SearchState search;
    for (int i = 0; i < SampledM; ++i) {
      for (int j = 0; j < SampledF; ++j) {
        cirvel::josephus::Problem problem{
            static_cast<std::int16_t>(n), static_cast<std::int16_t>(2 + i * n / (SampledM - 1)),
            static_cast<std::int16_t>(1 + j * (n - 1) / (SampledF - 1))};
        cirvel::search::SearchTriple(engine, problem, search, bench.dialogue);
      }
    }
    benchmark::DoNotOptimize(search.best_fixed_count);
  }
  const double sample = SampledM * SampledF;
  state.counters["triples_per_second"] = benchmark::Counter(
      sample * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["seconds_per_whole_n"] = benchmark::Counter(
      sample * static_cast<double>(state.iterations()) / (static_cast<double>(n) * (n + 1)),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WholeNByEachTripleSampled)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The search from (16000, 2, 1) on the program's own console, to the end
// of n = 16000 by itself: the rotation engine and the parallel engine with
// every processor.
void BM_LastNSingleThreadedOnTerminal(benchmark::State& state) {
  cirvel::search::RotationEngine engine{bench.table};
  for (auto _ : state) {
    bench.table.n = 0;
    cirvel::josephus::Problem problem{16000, 2, 1};
    cirvel::search::SearchState search;
    cirvel::search::Search(engine, problem, search, TerminalDialogue());
    benchmark::DoNotOptimize(search.best_fixed_count);
  }
  CountTriples(state, 16000);
}

void BM_LastNInParallelOnTerminal(benchmark::State& state) {
  const int threads =
      state.range(0) > 0 ? static_cast<int>(state.range(0)) : cirvel::search::AvailableThreads();
  cirvel::search::ParallelEngine engine{threads};
  for (auto _ : state) {
    cirvel::josephus::Problem problem{16000, 2, 1};
    cirvel::search::SearchState search;
    cirvel::search::Search(engine, problem, search, TerminalDialogue());
    benchmark::DoNotOptimize(search.best_fixed_count);
  }
  CountTriples(state, 16000);
  state.SetLabel(std::to_string(threads) + " threads");
}

BENCHMARK(BM_LastNSingleThreadedOnTerminal)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LastNInParallelOnTerminal)
    ->Arg(0)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
