// The linked-circle elimination at the largest circle, beside a bare pointer
// chase over the same array: when m is large, skipping dominates and each
// link step should cost about one dependent load.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "elimination.h"

namespace {

cirvel::TextPermutation permutation;

// Link steps the elimination makes: the sum over the selections 2..n-1 of
// (m - 1) mod left.
long LinkSteps(int n, int m) {
  long steps = 0;
  for (int k = 2; k < n; ++k) steps += (m - 1) % (n - k + 1);
  return steps;
}

void BM_EliminateLinkSteps(benchmark::State& state) {
  const int n = 16000;
  const int m = static_cast<int>(state.range(0));
  for (auto _ : state) {
    cirvel::Eliminate(n, m, 1, permutation.ObjectAt.data(), permutation.SelectedAt.data());
    benchmark::DoNotOptimize(permutation.ObjectAt[n]);
  }
  const long steps = LinkSteps(n, m);
  state.counters["ns_per_link_step"] = benchmark::Counter(
      static_cast<double>(steps) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EliminateLinkSteps)->Arg(8000)->Arg(32767)->Unit(benchmark::kMillisecond);

// The same number of dependent loads through a circle of the same size
// whose links follow one another in memory, as the elimination's do.
void BM_BarePointerChase(benchmark::State& state) {
  const int n = 16000;
  const long steps = LinkSteps(n, static_cast<int>(state.range(0)));
  static std::int16_t links[16001];
  for (int i = 1; i < n; ++i) links[i] = static_cast<std::int16_t>(i + 1);
  links[n] = 1;
  for (auto _ : state) {
    int p = 1;
    for (long s = 0; s < steps; ++s) p = links[p];
    benchmark::DoNotOptimize(p);
  }
  state.counters["ns_per_link_step"] = benchmark::Counter(
      static_cast<double>(steps) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BarePointerChase)->Arg(8000)->Arg(32767)->Unit(benchmark::kMillisecond);

void BM_EliminateSelectionsAtMTwo(benchmark::State& state) {
  const int n = 16000;
  for (auto _ : state) {
    cirvel::Eliminate(n, 2, 1, permutation.ObjectAt.data(), permutation.SelectedAt.data());
    benchmark::DoNotOptimize(permutation.ObjectAt[n]);
  }
  state.counters["ns_per_selection"] = benchmark::Counter(
      static_cast<double>(n) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EliminateSelectionsAtMTwo)->Unit(benchmark::kMicrosecond);

}  // namespace
