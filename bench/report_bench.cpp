// Knuth's equation at the largest input beside two division baselines: a
// chain of dependent divisions (the latency floor of a single selection)
// and independent divisions at each vector width (the throughput floor
// that selections run side by side can reach). And the largest detailed
// report of Cirvel1, written through the real console to /dev/null.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <string>

#include "linked_circle.h"
#include "knuth_elimination.h"
#include "program_elimination.h"
#include "pseudo_terminal.h"
#include "report.h"
#include "terminal_console.h"

namespace {

// The programs' console: keys from a pseudo-terminal nobody types on, text
// to /dev/null. One for the whole run, as it owns the signal handlers.
cirvel::Dialogue& ProgramDialogue() {
  static cirvel::test::PseudoTerminal keyboard;
  static cirvel::TerminalConsole console(keyboard.Terminal(), ::open("/dev/null", O_WRONLY));
  static cirvel::Dialogue dialogue(console, [] { std::terminate(); });
  return dialogue;
}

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

// The same on each vector unit this processor has, beside the division
// floor of its width: scalar lanes against BM_DivisionThroughput64, AVX2
// against 256, AVX-512 against 512.
const bool KnuthUnitsRegistered = [] {
  const cirvel::KnuthUnits units = cirvel::AvailableKnuthUnits();
  for (int u = 0; u < units.count; ++u) {
    const cirvel::KnuthUnit* unit = units.unit[u];
    benchmark::RegisterBenchmark(
        (std::string("BM_KnuthEliminateOn/") + unit->name).c_str(),
        [unit](benchmark::State& state) {
          for (auto _ : state) {
            cirvel::KnuthEliminate(
                LargestN, LargestM, 1, permutation.ObjectAt.data(),
                permutation.SelectedAt.data(),
                [](int k, int i) { benchmark::DoNotOptimize(k + i); }, *unit);
          }
          SetTimePerStep(state, LargestSteps);
        })
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

// As Cirvel2 runs it: trace lines and a poll after every selection.
void BM_KnuthEliminateWithTrace(benchmark::State& state) {
  cirvel::Dialogue& dialogue = ProgramDialogue();
  const cirvel::Problem problem{LargestN, LargestM, 1};
  for (auto _ : state) cirvel::KnuthEliminate(problem, permutation, dialogue);
  SetTimePerStep(state, LargestSteps);
}
BENCHMARK(BM_KnuthEliminateWithTrace)->Unit(benchmark::kMillisecond);

// A divisor the compiler cannot see, so that it neither folds the
// divisions nor drops the store of the constant.
double OpaqueDivisor() {
  static volatile double divisor = 3.1;
  return divisor;
}

// The same number of divisions, each waiting for the one before.
void BM_DependentDivisionChain(benchmark::State& state) {
  const double c = OpaqueDivisor();
  for (auto _ : state) {
    double x = 1.7;
    for (long s = 0; s < LargestSteps; ++s) x = c / x;
    benchmark::DoNotOptimize(x);
  }
  SetTimePerStep(state, LargestSteps);
}
BENCHMARK(BM_DependentDivisionChain)->Unit(benchmark::kMillisecond);

// The same number of divisions, independent of one another, Lanes doubles
// to an instruction: enough chains in flight that only the divider's
// throughput limits them. Values alternate between 1.7 and c/1.7.
typedef double Doubles2 __attribute__((vector_size(16)));
typedef double Doubles4 __attribute__((vector_size(32)));
typedef double Doubles8 __attribute__((vector_size(64)));

constexpr int Chains = 12;

template <class V>
[[gnu::always_inline]] inline void DivideIndependently(benchmark::State& state) {
  constexpr int Lanes = sizeof(V) / sizeof(double);
  const double c = OpaqueDivisor();
  const V divisor = V{} + c;
  for (auto _ : state) {
    V x[Chains];
    for (V& v : x) v = V{} + 1.7;
    for (long s = 0; s < LargestSteps; s += Chains * Lanes) {
#pragma GCC unroll 12
      for (V& v : x) v = divisor / v;
    }
    V sum = V{};
    for (const V& v : x) sum += v;
    double lanes[Lanes];
    std::memcpy(lanes, &sum, sizeof lanes);
    for (double lane : lanes) benchmark::DoNotOptimize(lane);
  }
  SetTimePerStep(state, LargestSteps);
}

// One lane: scalar divisions, as many as the vector widths perform.
// Scalar chains are not packed into vectors behind the benchmark's back.
[[gnu::optimize("no-tree-slp-vectorize")]] void BM_DivisionThroughput64(
    benchmark::State& state) {
  DivideIndependently<double>(state);
}
void BM_DivisionThroughput128(benchmark::State& state) { DivideIndependently<Doubles2>(state); }
[[gnu::target("avx2")]] void DivisionThroughput256(benchmark::State& state) {
  DivideIndependently<Doubles4>(state);
}
[[gnu::target("avx512f")]] void DivisionThroughput512(benchmark::State& state) {
  DivideIndependently<Doubles8>(state);
}
void BM_DivisionThroughput256(benchmark::State& state) {
  if (!__builtin_cpu_supports("avx2")) return state.SkipWithError("no AVX2 here");
  DivisionThroughput256(state);
}
void BM_DivisionThroughput512(benchmark::State& state) {
  if (!__builtin_cpu_supports("avx512f")) return state.SkipWithError("no AVX-512 here");
  DivisionThroughput512(state);
}
BENCHMARK(BM_DivisionThroughput64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DivisionThroughput128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DivisionThroughput256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DivisionThroughput512)->Unit(benchmark::kMillisecond);

// Cirvel1's pass for n = 16000 with the detailed report: the elimination,
// both tables, the cycles and the summary, through the real console. m = 1 is the identity, whose
// 16000 cycles and 16000 fixed elements make the longest report.
void BM_Cirvel1DetailedReport(benchmark::State& state) {
  cirvel::Dialogue& dialogue = ProgramDialogue();
  cirvel::Console& console = dialogue.console();
  const cirvel::Problem problem{LargestN, static_cast<std::int16_t>(state.range(0)), 1};
  for (auto _ : state) {
    cirvel::Eliminate(problem, permutation, cirvel::ReportElimination, dialogue);
    cirvel::PrintOrderTables(console, problem, permutation);
    cirvel::PrintCycles(console, problem, permutation);
    cirvel::PrintFixedSummary(dialogue, problem, permutation);
  }
}
BENCHMARK(BM_Cirvel1DetailedReport)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
