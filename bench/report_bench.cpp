// Knuth's equation at the largest input beside a bare chain of as many
// dependent double divisions: the selections are independent, so running
// several side by side should hide the division latency and bring the
// cost per equation step near (or below) one division's latency. And the
// largest detailed report of Cirvel1, written into a console that
// discards it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "elimination.h"
#include "knuth_elimination.h"
#include "null_console.h"
#include "program_elimination.h"
#include "report.h"

namespace {

cirvel::TextPermutation permutation;

// Shown in seconds with a prefix: "1.8n" is 1.8 ns per step.
void SetTimePerStep(benchmark::State& state, long steps) {
  state.counters["time_per_step"] = benchmark::Counter(
      static_cast<double>(steps) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

constexpr int LargestN = 16000;
constexpr int LargestM = 32767;
constexpr long LargestSteps = static_cast<long>(LargestN) * (LargestM - 1);

void BM_KnuthEliminate(benchmark::State& state) {
  for (auto _ : state) {
    cirvel::KnuthEliminate(LargestN, LargestM, 1, permutation.ObjectAt.data(),
                           permutation.SelectedAt.data(),
                           [](int k, int i) { benchmark::DoNotOptimize(k + i); });
  }
  SetTimePerStep(state, LargestSteps);
}
BENCHMARK(BM_KnuthEliminate)->Unit(benchmark::kMillisecond);

// As Cirvel2 runs it: trace lines and a poll after every selection.
void BM_KnuthEliminateWithTrace(benchmark::State& state) {
  cirvel::test::NullConsole console(cirvel::Key::Enter);
  cirvel::Dialogue dialogue(console, [] {});
  const cirvel::Problem problem{LargestN, LargestM, 1};
  for (auto _ : state) cirvel::KnuthEliminate(problem, permutation, dialogue);
  SetTimePerStep(state, LargestSteps);
}
BENCHMARK(BM_KnuthEliminateWithTrace)->Unit(benchmark::kMillisecond);

// The same number of divisions, each waiting for the one before.
void BM_DependentDivisionChain(benchmark::State& state) {
  for (auto _ : state) {
    double x = 1.7;
    double c = 3.1;
    benchmark::DoNotOptimize(c);
    for (long s = 0; s < LargestSteps; ++s) x = c / x;
    benchmark::DoNotOptimize(x);
  }
  SetTimePerStep(state, LargestSteps);
}
BENCHMARK(BM_DependentDivisionChain)->Unit(benchmark::kMillisecond);

// Cirvel1's pass for n = 16000 with the detailed report: the elimination,
// both tables, the cycles and the summary. m = 1 is the identity, whose
// 16000 cycles and 16000 fixed elements make the longest report.
void BM_Cirvel1DetailedReport(benchmark::State& state) {
  cirvel::test::NullConsole console(cirvel::Key::Enter);
  cirvel::Dialogue dialogue(console, [] {});
  const cirvel::Problem problem{LargestN, static_cast<std::int16_t>(state.range(0)), 1};
  for (auto _ : state) {
    cirvel::Eliminate(problem, permutation, cirvel::ReportElimination, dialogue);
    cirvel::PrintOrderTables(console, problem, permutation);
    cirvel::PrintCycles(console, problem, permutation);
    cirvel::PrintFixedSummary(dialogue, problem, permutation);
  }
  state.SetBytesProcessed(console.Written() + console.Lines());
}
BENCHMARK(BM_Cirvel1DetailedReport)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
