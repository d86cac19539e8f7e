// The linked-circle elimination at the largest circle with Cirvel1's Esc
// poll on a real terminal after every selection (as Cirvel1 ran it before
// it chose the method by cost), beside a bare load-latency chase over links
// of the same width: when m is large, skipping dominates and each link step
// should cost one dependent load.
#include <benchmark/benchmark.h>
#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <map>

#include "console/console.h"
#include "console/dialogue.h"
#include "josephus/linked_circle.h"
#include "josephus/problem.h"
#include "josephus/rank_elimination.h"
#include "josephus/rank_select.h"
#include "josephus/rank_select_kernel.h"
#include "suite/program_elimination.h"
#include "terminal/terminal_console.h"
#include "tests/support/pseudo_terminal.h"

namespace {

cirvel::josephus::TextPermutation permutation;

// The linked circle whatever it costs, polled after every selection.
constexpr cirvel::suite::EliminationChoice LinkedCircle{
    .poll_after_each_selection = true, .sets_fixed_count = false, .by_cost = false};

// The programs' console: keys from a pseudo-terminal nobody types on, text
// to /dev/null. One for the whole run, as it owns the signal handlers.
cirvel::console::Dialogue& ProgramDialogue() {
  static cirvel::test::PseudoTerminal keyboard;
  static cirvel::terminal::TerminalConsole console(keyboard.Terminal(),
                                                   ::open("/dev/null", O_WRONLY));
  static cirvel::console::Dialogue dialogue(console, [] { std::terminate(); });
  return dialogue;
}

// Link steps the elimination makes: the sum over the selections 2..n-1 of
// (m - 1) mod left.
long LinkSteps(int n, int m) {
  long steps = 0;
  for (int k = 2; k < n; ++k) steps += (m - 1) % (n - k + 1);
  return steps;
}

void SetTimePerStep(benchmark::State& state, const char* name, long steps) {
  state.counters[name] =
      benchmark::Counter(static_cast<double>(steps) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EliminateLinkSteps(benchmark::State& state) {
  const cirvel::josephus::Problem problem{16000, static_cast<std::int16_t>(state.range(0)), 1};
  cirvel::console::Dialogue& dialogue = ProgramDialogue();
  for (auto _ : state) {
    cirvel::suite::RunElimination(problem, permutation, LinkedCircle, dialogue);
    benchmark::DoNotOptimize(permutation.object_at[problem.n]);
  }
  SetTimePerStep(state, "ns_per_link_step", LinkSteps(problem.n, problem.m));
}
BENCHMARK(BM_EliminateLinkSteps)->Arg(8000)->Arg(32767)->Unit(benchmark::kMillisecond);

// The same number of dependent loads through a circle of the same size, its
// links unsigned 16-bit like the elimination's (zero-extending loads), and
// following one another in memory as the elimination's do at the start.
void BM_LoadLatencyChase(benchmark::State& state) {
  const int n = 16000;
  const long steps = LinkSteps(n, static_cast<int>(state.range(0)));
  static std::uint16_t links[16001];
  for (int i = 1; i < n; ++i) links[i] = static_cast<std::uint16_t>(i + 1);
  links[n] = 1;
  for (auto _ : state) {
    std::size_t p = 1;
    for (long s = 0; s < steps; ++s) p = links[p];
    benchmark::DoNotOptimize(p);
  }
  SetTimePerStep(state, "ns_per_link_step", steps);
}
BENCHMARK(BM_LoadLatencyChase)->Arg(8000)->Arg(32767)->Unit(benchmark::kMillisecond);

// Where few links are walked, the selections themselves and their polls.
void BM_EliminateSelectionsAtMTwo(benchmark::State& state) {
  const cirvel::josephus::Problem problem{16000, 2, 1};
  cirvel::console::Dialogue& dialogue = ProgramDialogue();
  for (auto _ : state) {
    cirvel::suite::RunElimination(problem, permutation, LinkedCircle, dialogue);
    benchmark::DoNotOptimize(permutation.object_at[problem.n]);
  }
  SetTimePerStep(state, "ns_per_selection", problem.n);
}
BENCHMARK(BM_EliminateSelectionsAtMTwo)->Unit(benchmark::kMicrosecond);

// Where the two methods of the explorers cross: the linked circle and the
// rank elimination (the way this processor takes, and the portable way),
// each with the poll after every selection, at small m for several n.
// RankSelectionInLinkSteps is read off these. Beside the rank elimination
// as the programs call it, where each way's compiled code calls the poll
// through a pointer, its baseline: the same kernel with the poll compiled
// into it.
enum class Way { Linked, ByRank, ByRankPortable, ByRankPollInlined, ByRankPortablePollInlined };

template <class Poll>
void SelectionsPollInlined(cirvel::josephus::RankWay way, int n, int m, std::int16_t* object_at,
                           const Poll& poll) {
  namespace kernel = cirvel::josephus::rank_detail;
#ifdef CIRVEL_RANK_X86
  if (way == cirvel::josephus::RankWay::Avx512)
    return kernel::Avx512Kernel(n, m, 1, object_at, poll);
  if (way == cirvel::josephus::RankWay::Bmi2) return kernel::Bmi2Kernel(n, m, 1, object_at, poll);
#endif
  kernel::PortableKernel(n, m, 1, object_at, poll);
}

template <Way How>
void EliminateOneWay(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int m = static_cast<int>(state.range(1));
  cirvel::console::Dialogue& dialogue = ProgramDialogue();
  cirvel::console::Console& console = dialogue.console();
  const auto poll = cirvel::suite::EscapePoll(dialogue);
  // The programs' poll as it was before the kernels were compiled apart.
  const auto poll_inlined = [&] {
    if (console.KeyWaiting()) dialogue.PollEscape();
  };
  std::int16_t* object_at = permutation.object_at.data();
  std::int16_t* selected_at = permutation.selected_at.data();
  for (auto _ : state) {
    if constexpr (How == Way::ByRank) {
      cirvel::josephus::EliminateByRank(n, m, 1, object_at, poll);
    } else if constexpr (How == Way::ByRankPortable) {
      cirvel::josephus::EliminateByRankWith(cirvel::josephus::RankWay::Portable, n, m, 1, object_at,
                                            poll);
    } else if constexpr (How == Way::ByRankPollInlined) {
      SelectionsPollInlined(cirvel::josephus::FastestRankWay(), n, m, object_at, poll_inlined);
    } else if constexpr (How == Way::ByRankPortablePollInlined) {
      SelectionsPollInlined(cirvel::josephus::RankWay::Portable, n, m, object_at, poll_inlined);
    } else {
      cirvel::josephus::Eliminate(n, m, 1, object_at, selected_at, poll);
    }
    benchmark::DoNotOptimize(permutation.object_at[n]);
  }
  state.counters["link_steps_per_selection"] =
      static_cast<double>(LinkSteps(n, m)) / static_cast<double>(n);
}

void BM_EliminateLinked(benchmark::State& state) { EliminateOneWay<Way::Linked>(state); }
void BM_EliminateByRank(benchmark::State& state) { EliminateOneWay<Way::ByRank>(state); }
void BM_EliminateByRankPortable(benchmark::State& state) {
  EliminateOneWay<Way::ByRankPortable>(state);
}
void BM_EliminateByRankPollInlined(benchmark::State& state) {
  EliminateOneWay<Way::ByRankPollInlined>(state);
}
void BM_EliminateByRankPortablePollInlined(benchmark::State& state) {
  EliminateOneWay<Way::ByRankPortablePollInlined>(state);
}
void CrossoverArgs(benchmark::internal::Benchmark* b) {
  for (int n : {200, 1000, 5000, 15000})
    for (int m : {2, 8, 16, 24, 32, 48, 64, 128, 7500}) b->Args({n, m});
}
BENCHMARK(BM_EliminateLinked)->Apply(CrossoverArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EliminateByRank)->Apply(CrossoverArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EliminateByRankPortable)->Apply(CrossoverArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EliminateByRankPollInlined)->Apply(CrossoverArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EliminateByRankPortablePollInlined)
    ->Apply(CrossoverArgs)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
