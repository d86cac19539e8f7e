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

#include "bench/knuth_largest_problem.h"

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
// throughput limits them. Every chain and every lane starts from a value of
// its own, so that no two chains can be found equal and merged. Where a
// chain fits a register that an asm statement can name on any target (one
// or two doubles, on x86 and ARM), after every round of divisions each
// chain also passes through an empty asm statement that the compiler must
// assume changes it, so that it cannot reason across rounds either.
// `objdump -d bench_report` shows Chains divisions in the loop of every
// width, one a chain.
typedef double Doubles2 __attribute__((vector_size(16)));
typedef double Doubles4 __attribute__((vector_size(32)));
typedef double Doubles8 __attribute__((vector_size(64)));

constexpr int Chains = 12;

// Through a reference: a vector returned by value would change the calling
// convention between the widths.
template <class V>
[[gnu::always_inline]] inline void StartChain(V& x, int chain) {
  constexpr int Lanes =
      sizeof(V) / sizeof(double);  // NOLINT(bugprone-sizeof-expression): V is a vector of doubles
  double lanes[Lanes];
  for (int j = 0; j < Lanes; ++j) lanes[j] = 1.5 + (chain * Lanes + j) / 1024.0;
  std::memcpy(&x, lanes, sizeof x);
}

#if defined(__SSE2__)
#define CIRVEL_VECTOR_REGISTER "+x"
#elif defined(__aarch64__)
#define CIRVEL_VECTOR_REGISTER "+w"
#endif

template <class V>
[[gnu::always_inline]] inline void DivideIndependently(benchmark::State& state) {
  constexpr int Lanes =
      sizeof(V) / sizeof(double);  // NOLINT(bugprone-sizeof-expression): V is a vector of doubles
  static_assert(Chains == 12, "the chains below are written out one by one");
  const V divisor = V{} + OpaqueDivisor();
  for (auto _ : state) {
    // Named one by one, so that each stays in a register of its own.
    V x0, x1, x2, x3, x4, x5, x6, x7, x8, x9, x10, x11;
    StartChain(x0, 0), StartChain(x1, 1), StartChain(x2, 2), StartChain(x3, 3);
    StartChain(x4, 4), StartChain(x5, 5), StartChain(x6, 6), StartChain(x7, 7);
    StartChain(x8, 8), StartChain(x9, 9), StartChain(x10, 10), StartChain(x11, 11);
    for (long s = 0; s < LargestSteps; s += Chains * Lanes) {
      x0 = divisor / x0, x1 = divisor / x1, x2 = divisor / x2, x3 = divisor / x3;
      x4 = divisor / x4, x5 = divisor / x5, x6 = divisor / x6, x7 = divisor / x7;
      x8 = divisor / x8, x9 = divisor / x9, x10 = divisor / x10, x11 = divisor / x11;
#ifdef CIRVEL_VECTOR_REGISTER
      if constexpr (sizeof(V) <= 16)
        asm volatile(
            ""
            : CIRVEL_VECTOR_REGISTER(x0), CIRVEL_VECTOR_REGISTER(x1), CIRVEL_VECTOR_REGISTER(x2),
              CIRVEL_VECTOR_REGISTER(x3), CIRVEL_VECTOR_REGISTER(x4), CIRVEL_VECTOR_REGISTER(x5),
              CIRVEL_VECTOR_REGISTER(x6), CIRVEL_VECTOR_REGISTER(x7), CIRVEL_VECTOR_REGISTER(x8),
              CIRVEL_VECTOR_REGISTER(x9), CIRVEL_VECTOR_REGISTER(x10), CIRVEL_VECTOR_REGISTER(x11));
#endif
    }
    const V sum = x0 + x1 + x2 + x3 + x4 + x5 + x6 + x7 + x8 + x9 + x10 + x11;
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
