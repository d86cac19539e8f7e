// Cirvel3's parallel engine against the single-threaded rotation engine,
// each over the whole of one n (m = 2 .. n + 2, f = 1 .. n), in one run:
// divide the times for the scaling table. Both poll once per triple through
// the same console, which discards the text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include <fcntl.h>

#include "null_console.h"
#include "pseudo_terminal.h"
#include "search.h"
#include "search_parallel.h"
#include "search_rotation.h"
#include "terminal_console.h"

namespace {

struct EndOfN {};

void CountTriples(benchmark::State& state, int n) {
  const double triples = static_cast<double>(n) * (n + 1);
  state.counters["triples_per_second"] = benchmark::Counter(
      triples * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The reference: the rotation engine on the calling thread alone.
void BM_WholeNSingleThreaded(benchmark::State& state) {
  static cirvel::RotationTable table;
  const auto n = static_cast<std::int16_t>(state.range(0));
  cirvel::test::NullConsole console;
  cirvel::Dialogue dialogue{console, [] { std::terminate(); }};
  cirvel::RotationEngine engine{table};
  for (auto _ : state) {
    table.n = 0;
    cirvel::Problem triple{n, 2, 1};
    cirvel::SearchState search;
    do {
      cirvel::SearchTriple(engine, triple, search, dialogue);
    } while (cirvel::StepToNextTriple(triple) && triple.n == n);
    benchmark::DoNotOptimize(search.BestFixedCount);
  }
  CountTriples(state, n);
}

// The parallel engine with range(1) threads (0: every processor this
// process may use): the search from (n, 2, 1), ended by Esc at the first
// triple of n + 1. By then the workers have built up to a ring of tables of
// n + 1 too (4 per thread, under 1 % of n's n + 1 tables); that work is in
// the time.
void BM_WholeNInParallel(benchmark::State& state) {
  const auto n = static_cast<std::int16_t>(state.range(0));
  const int threads = state.range(1) > 0 ? static_cast<int>(state.range(1)) : cirvel::AvailableThreads();
  // Esc at the first triple of n + 1.
  cirvel::test::NullConsole console;
  cirvel::Dialogue dialogue{console, [] { throw EndOfN{}; }};
  cirvel::ParallelEngine engine{threads};
  for (auto _ : state) {
    console.TypeAtPoll(static_cast<long>(n) * (n + 1) + 1);
    cirvel::Problem triple{n, 2, 1};
    cirvel::SearchState search;
    try {
      cirvel::Search(engine, triple, search, dialogue);
    } catch (const EndOfN&) {
    }
    benchmark::DoNotOptimize(search.BestFixedCount);
  }
  CountTriples(state, n);
  state.SetLabel(std::to_string(threads) + " threads");
}

// The same on the program's own console: keys from a pseudo-terminal nobody
// types on, so that every poll is the terminal console's KeyWaiting, and the
// text to /dev/null. The search from (16000, 2, 1) ends with n = 16000 by
// itself.
cirvel::Dialogue& TerminalDialogue() {
  static cirvel::test::PseudoTerminal keyboard;
  static const int screen = open("/dev/null", O_WRONLY);
  static cirvel::TerminalConsole console(keyboard.Terminal(), screen);
  static cirvel::Dialogue dialogue(console, [] { std::terminate(); });
  return dialogue;
}

void BM_LastNSingleThreadedOnTerminal(benchmark::State& state) {
  static cirvel::RotationTable table;
  cirvel::RotationEngine engine{table};
  for (auto _ : state) {
    table.n = 0;
    cirvel::Problem triple{16000, 2, 1};
    cirvel::SearchState search;
    cirvel::Search(engine, triple, search, TerminalDialogue());
    benchmark::DoNotOptimize(search.BestFixedCount);
  }
  CountTriples(state, 16000);
}

void BM_LastNInParallelOnTerminal(benchmark::State& state) {
  const int threads = state.range(0) > 0 ? static_cast<int>(state.range(0)) : cirvel::AvailableThreads();
  cirvel::ParallelEngine engine{threads};
  for (auto _ : state) {
    cirvel::Problem triple{16000, 2, 1};
    cirvel::SearchState search;
    cirvel::Search(engine, triple, search, TerminalDialogue());
    benchmark::DoNotOptimize(search.BestFixedCount);
  }
  CountTriples(state, 16000);
  state.SetLabel(std::to_string(threads) + " threads");
}

BENCHMARK(BM_WholeNSingleThreaded)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeNInParallel)
    ->ArgsProduct({{4000}, {1, 2, 4, 8, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// n = 16000 takes about 17 s on one thread: one iteration each.
BENCHMARK(BM_WholeNSingleThreaded)->Arg(16000)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_WholeNInParallel)
    ->ArgsProduct({{16000}, {1, 2, 4, 8, 0}})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

BENCHMARK(BM_LastNSingleThreadedOnTerminal)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_LastNInParallelOnTerminal)
    ->Arg(0)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
