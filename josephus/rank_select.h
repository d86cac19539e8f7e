// Selection by rank: the Josephus selection order found as order
// statistics among the objects left, on the instruction set the processor
// has.
//
// Computes: ObjectAt[1..n] exactly as Eliminate(n, m, f) leaves it, for
// 1 <= n <= 16384, m >= 1, f >= 1, with a poll after every selection.
// Cost: about 70 operations a selection whatever m is, a division once
// m - 1 is longer than the circle left, no branch that mispredicts; at
// n = 15000 (bench_elimination, Zen 5) 5 ns a selection the fast ways, 10 ns
// the portable one.
// Source: the objects left are a bit set of 64-bit words under a two-level
// rank directory, the counts of those left before each block of 512 and
// before each word within its block (after Jacobson's and Vigna's
// rank/select structures); the block and the word of a rank are found by
// comparing it with all 32 and all 8 counts at once, the bit in its word by
// broadword select (Vigna, "Broadword implementation of rank/select
// queries", 2008) or by the deposit of BMI2 (pdep).
#pragma once

#include <atomic>
#include <cstdint>

#ifdef __x86_64__
#define CIRVEL_RANK_X86 1
#endif

namespace cirvel {

// The ways of running the selection by rank, each compiled for its own
// instruction set so that one binary runs on every x86-64: the counts
// compared by SSE2 and the bit in its word found by broadword arithmetic
// (any processor; plain loops off x86-64); the bit found by the deposit of
// BMI2 (pdep) where that is fast; and beside it, the counts compared by
// AVX-512 into masks.
enum class RankWay { Portable, Bmi2, Avx512 };

// Whether `way` runs on this processor at all (fast or not).
inline bool RankWayRuns(RankWay way) {
#ifdef CIRVEL_RANK_X86
  __builtin_cpu_init();
  switch (way) {
    case RankWay::Portable: return true;
    case RankWay::Bmi2: return __builtin_cpu_supports("bmi2");
    case RankWay::Avx512:
      return __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("avx512vl");
  }
  return false;
#else
  return way == RankWay::Portable;
#endif
}

// The fastest way this processor runs, chosen once. The AMD Zen 1 and 2
// have BMI2 but run pdep in microcode, at up to a few hundred cycles.
inline RankWay FastestRankWay() {
  static const RankWay fastest = [] {
    if (RankWayRuns(RankWay::Avx512)) return RankWay::Avx512;
#ifdef CIRVEL_RANK_X86
    if (RankWayRuns(RankWay::Bmi2) && !__builtin_cpu_is("znver1") && !__builtin_cpu_is("znver2"))
      return RankWay::Bmi2;
#endif
    return RankWay::Portable;
  }();
  return fastest;
}

// What the selections do after each one: test `quiet`, and while it is
// down call run(context), out of line.
struct SelectionPoll {
  void (*run)(void* context);
  void* context;
  const std::atomic<bool>* quiet;
};

// The flag of a poll that must run after every selection.
inline constexpr std::atomic<bool> NeverQuiet{false};

namespace rank_detail {

// Each way's selections, with and without the poll; the x86-64 ways only
// there.
void SelectionsPortable(int n, int m, int f, std::int16_t* ObjectAt, SelectionPoll poll);
void SelectionsPortable(int n, int m, int f, std::int16_t* ObjectAt);
#ifdef CIRVEL_RANK_X86
void SelectionsBmi2(int n, int m, int f, std::int16_t* ObjectAt, SelectionPoll poll);
void SelectionsBmi2(int n, int m, int f, std::int16_t* ObjectAt);
void SelectionsAvx512(int n, int m, int f, std::int16_t* ObjectAt, SelectionPoll poll);
void SelectionsAvx512(int n, int m, int f, std::int16_t* ObjectAt);
#endif

}  // namespace rank_detail

}  // namespace cirvel
