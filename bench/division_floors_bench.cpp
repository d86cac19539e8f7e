// The floors Knuth's equation is measured against, as many double
// divisions as it makes at the largest input: a chain of dependent
// divisions (the latency floor of a single selection) and independent
// divisions at each vector width (the throughput floor that selections run
// side by side can reach).
//
// Compiled without the straight-line vectorizer, so that the scalar chains
// of the one-lane floor are not packed into vectors behind its back; the
// wider floors say their vectors outright.
#include <benchmark/benchmark.h>

#include <cstring>

#include "knuth_largest_problem.h"

namespace {

using cirvel::bench::LargestSteps;
using cirvel::bench::SetTimePerStep;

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
  constexpr int Lanes = sizeof(V) / sizeof(double);  // NOLINT(bugprone-sizeof-expression): V is a vector of doubles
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
void BM_DivisionThroughput64(benchmark::State& state) { DivideIndependently<double>(state); }
void BM_DivisionThroughput128(benchmark::State& state) { DivideIndependently<Doubles2>(state); }
BENCHMARK(BM_DivisionThroughput64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DivisionThroughput128)->Unit(benchmark::kMillisecond);

// The widths of the equation's AVX2 and AVX-512 units, which exist only on
// x86, where the processor is asked as the units ask it.
#if defined(__x86_64__) || defined(__i386__)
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
BENCHMARK(BM_DivisionThroughput256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DivisionThroughput512)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
