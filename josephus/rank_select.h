// Selection by rank: the Josephus selection order found as order
// statistics among the objects left, on the instruction set the processor
// has.
//
// Computes: object_at[1..n] exactly as Eliminate(n, m, f) leaves it, for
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

namespace cirvel::josephus {

// The ways of running the selection by rank, each compiled for its own
// instruction set in a source of its own (rank_select_*.cpp) so that one
// binary runs on every x86-64: the counts compared by SSE2 and the bit in
// its word found by broadword arithmetic (any processor; plain loops off
// x86-64); the bit found by the deposit of BMI2 (pdep) where that is fast;
// and beside it, the counts compared by AVX-512 into masks.
enum class RankWay { Portable, Bmi2, Avx512 };

// Whether `way` runs on this processor at all (fast or not).
bool RankWayRuns(RankWay way);

// The fastest way this processor runs, chosen once.
RankWay FastestRankWay();

// What the selections do after each one: test `quiet`, and while it is
// down call run(context), out of line.
struct SelectionPoll {
  void (*run)(void* context);
  void* context;
  const std::atomic<bool>* quiet;
};

// The flag of a poll that must run after every selection.
inline constexpr std::atomic<bool> NeverQuiet{false};

// SelectByRank: the selections the `way` way, with `poll` after each one
// (without it none). `way` must run on this processor (RankWayRuns).
void SelectByRank(RankWay way, int n, int m, int f, std::int16_t* object_at, SelectionPoll poll);
void SelectByRank(RankWay way, int n, int m, int f, std::int16_t* object_at);

}  // namespace cirvel::josephus
