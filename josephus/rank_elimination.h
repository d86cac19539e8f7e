// The Josephus permutation found as order statistics among the objects
// left, and the choice between that and the linked circle by their cost.
#pragma once

#include <cstdint>

#include "linked_circle.h"
#include "rank_select_kernel.h"

namespace cirvel {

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

// EliminateByRank: the same ObjectAt[1..n] as Eliminate(n, m, f), the
// object of each selection found by its rank among those left instead of
// by walking links, for n <= 16384. The objects left are a bitset of 64-bit
// words, with the counts of those left before each block of 512 objects
// and before each word within its block (a two-level rank directory, after
// Jacobson's and Vigna's rank/select structures); the block and the word of
// a rank are found by comparing it with all 32 and all 8 counts at once,
// the bit in its word, and the removal lowers the counts that start after
// it.
// Cost per selection: about 70 operations, a division once m - 1 is
// longer than the circle left, and no branch that mispredicts; at n = 15000
// (bench_elimination, Zen 5) 5 ns the fast ways, 10 ns the portable one.
// `after_selection` runs after every selection, as in Eliminate. `way` must
// run on this processor (RankWayRuns).
template <class AfterSelection>
void EliminateByRankWith([[maybe_unused]] RankWay way, int n, int m, int f, std::int16_t* ObjectAt,
                         AfterSelection&& after_selection) {
#ifdef CIRVEL_RANK_X86
  if (way == RankWay::Avx512) {
    rank_detail::SelectionsAvx512(n, m, f, ObjectAt, after_selection);
  } else if (way == RankWay::Bmi2) {
    rank_detail::SelectionsBmi2(n, m, f, ObjectAt, after_selection);
  } else
#endif
  {
    rank_detail::SelectionsPortable(n, m, f, ObjectAt, after_selection);
  }
}

template <class AfterSelection>
void EliminateByRank(int n, int m, int f, std::int16_t* ObjectAt,
                     AfterSelection&& after_selection) {
  EliminateByRankWith(FastestRankWay(), n, m, f, ObjectAt, after_selection);
}

inline void EliminateByRank(int n, int m, int f, std::int16_t* ObjectAt) {
  EliminateByRank(n, m, f, ObjectAt, NoPoll{});
}

// How many link steps of Eliminate cost as much as what one selection by
// rank costs beyond the linked circle's own work per selection
// (bench_elimination, BM_EliminateLinked against BM_EliminateByRank and
// BM_EliminateByRankPortable): about 1 the fast ways and 6 the portable
// one, the same from n = 200 to 15000.
inline long RankSelectionInLinkSteps() { return FastestRankWay() == RankWay::Portable ? 6 : 1; }

// Whether the linked circle is the cheaper way for (n, m): its link steps,
// the sum over the selections 2..n-1 of (m - 1) mod left, against n
// selections by rank. A skip shorter than the circle needs no division,
// and the count stops once it passes the cost of the selections by rank.
inline bool LinkedCircleIsCheaper(int n, int m) {
  const long budget = static_cast<long>(n) * RankSelectionInLinkSteps();
  const long skip = m - 1;
  long steps = 0;
  for (int left = n - 1; left >= 2; --left) {
    steps += skip < left ? skip : skip % left;
    if (steps > budget) return false;
  }
  return true;
}

// EliminateByRankInPlace: ObjectAt and SelectedAt exactly as Eliminate
// leaves them, by rank: the selection numbers are written once every
// selection is made.
template <class AfterSelection>
void EliminateByRankInPlace(int n, int m, int f, std::int16_t* ObjectAt, std::int16_t* SelectedAt,
                            AfterSelection&& after_selection) {
  EliminateByRank(n, m, f, ObjectAt, after_selection);
  for (int k = 1; k <= n; ++k) SelectedAt[ObjectAt[k]] = static_cast<std::int16_t>(k);
}

// EliminateByCost: ObjectAt and SelectedAt exactly as Eliminate leaves them,
// by the linked circle or by rank, whichever costs less for (n, m), with
// `after_selection` run after every selection in either case.
template <class AfterSelection>
void EliminateByCost(int n, int m, int f, std::int16_t* ObjectAt, std::int16_t* SelectedAt,
                     AfterSelection&& after_selection) {
  if (LinkedCircleIsCheaper(n, m)) {
    Eliminate(n, m, f, ObjectAt, SelectedAt, after_selection);
  } else {
    EliminateByRankInPlace(n, m, f, ObjectAt, SelectedAt, after_selection);
  }
}

}  // namespace cirvel
