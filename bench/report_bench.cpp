// Knuth's equation at the largest input, measured against the division
// floors of division_floors_bench.cpp in the same run; and Cirvel1's
// answers at the largest n, the summary alone and the largest detailed
// report, written through the real console to /dev/null.
#include <benchmark/benchmark.h>
#include <fcntl.h>

#include <array>
#include <cstdint>
#include <exception>
#include <string>

#include "bench/knuth_largest_problem.h"
#include "console/console.h"
#include "console/dialogue.h"
#include "josephus/knuth_equation.h"
#include "josephus/knuth_lanes.h"
#include "josephus/problem.h"
#include "report/knuth_elimination.h"
#include "report/report.h"
#include "suite/program_elimination.h"
#include "terminal/terminal_console.h"
#include "tests/support/pseudo_terminal.h"

namespace {

// The programs' console: keys from a pseudo-terminal nobody types on, text
// to /dev/null. One for the whole run, as it owns the signal handlers.
cirvel::console::Dialogue& ProgramDialogue() {
  static cirvel::test::PseudoTerminal keyboard;
  static cirvel::terminal::TerminalConsole console(keyboard.Terminal(),
                                                   ::open("/dev/null", O_WRONLY));
  static cirvel::console::Dialogue dialogue(console, [] { std::terminate(); });
  return dialogue;
}

using cirvel::bench::LargestM;
using cirvel::bench::LargestN;
using cirvel::bench::LargestSteps;
using cirvel::bench::SetTimePerStep;

cirvel::josephus::TextPermutation permutation;

void BM_KnuthEliminate(benchmark::State& state) {
  for (auto _ : state) {
    cirvel::josephus::KnuthEliminate(LargestN, LargestM, 1, permutation.object_at.data(),
                                     permutation.selected_at.data(),
                                     [](int k, int i) { benchmark::DoNotOptimize(k + i); });
  }
  SetTimePerStep(state, LargestSteps);
}
BENCHMARK(BM_KnuthEliminate)->Unit(benchmark::kMillisecond);

// The same on each vector unit this processor has, beside the division
// floor of its width: scalar lanes against BM_DivisionThroughput64, AVX2
// against 256, AVX-512 against 512.
const bool KnuthUnitsRegistered = [] {
  const cirvel::josephus::KnuthUnits units = cirvel::josephus::AvailableKnuthUnits();
  for (int u = 0; u < units.count; ++u) {
    const cirvel::josephus::KnuthUnit* unit = units.unit[u];
    benchmark::RegisterBenchmark(
        (std::string("BM_KnuthEliminateOn/") + unit->name).c_str(),
        [unit](benchmark::State& state) {
          for (auto _ : state) {
            cirvel::josephus::KnuthEliminate(
                LargestN, LargestM, 1, permutation.object_at.data(), permutation.selected_at.data(),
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
  cirvel::console::Dialogue& dialogue = ProgramDialogue();
  const cirvel::josephus::Problem problem{LargestN, LargestM, 1};
  for (auto _ : state) cirvel::report::KnuthEliminate(problem, permutation, dialogue);
  SetTimePerStep(state, LargestSteps);
}
BENCHMARK(BM_KnuthEliminateWithTrace)->Unit(benchmark::kMillisecond);

// Cirvel1's answer for n = 16000 beyond the detailed report's limit, as the
// program gives it, through the real console: the elimination, by the
// linked circle or by rank, whichever costs less, and the summary, whose
// list of fixed elements is longest at m = 1. Each is to come within a
// frame's time (16 ms), at every m.
void BM_Cirvel1Answer(benchmark::State& state) {
  cirvel::console::Dialogue& dialogue = ProgramDialogue();
  const cirvel::josephus::Problem problem{LargestN, static_cast<std::int16_t>(state.range(0)), 1};
  for (auto _ : state) {
    cirvel::suite::RunElimination(problem, permutation, cirvel::suite::ReportElimination, dialogue);
    cirvel::report::PrintFixedSummary(dialogue, problem, permutation);
    dialogue.console().Flush();
  }
}
BENCHMARK(BM_Cirvel1Answer)
    ->ArgName("m")
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(100)
    ->Arg(7500)
    ->Arg(16001)
    ->Arg(LargestM)
    ->Unit(benchmark::kMillisecond);

// Cirvel1's pass for n = 16000 with the detailed report: the elimination,
// both tables, the cycles and the summary, through the real console. m = 1 is the identity, whose
// 16000 cycles and 16000 fixed elements make the longest report.
void BM_Cirvel1DetailedReport(benchmark::State& state) {
  cirvel::console::Dialogue& dialogue = ProgramDialogue();
  cirvel::console::Console& console = dialogue.console();
  const cirvel::josephus::Problem problem{LargestN, static_cast<std::int16_t>(state.range(0)), 1};
  for (auto _ : state) {
    cirvel::suite::RunElimination(problem, permutation, cirvel::suite::ReportElimination, dialogue);
    cirvel::report::PrintOrderTables(console, problem, permutation);
    cirvel::report::PrintCycles(console, problem, permutation);
    cirvel::report::PrintFixedSummary(dialogue, problem, permutation);
  }
}
BENCHMARK(BM_Cirvel1DetailedReport)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
