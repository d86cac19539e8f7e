// The largest problem Knuth's equation is given, and the time per equation
// step that its benchmarks and the division floors they are measured
// against both report.
#pragma once

#include <benchmark/benchmark.h>

#include <map>

namespace cirvel::bench {

constexpr int LargestN = 16000;
constexpr int LargestM = 32767;
constexpr long LargestSteps = static_cast<long>(LargestN) * (LargestM - 1);

// Shown in seconds with a prefix: "1.8n" is 1.8 ns per step.
inline void SetTimePerStep(benchmark::State& state, long steps) {
  state.counters["time_per_step"] =
      benchmark::Counter(static_cast<double>(steps) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace cirvel::bench
