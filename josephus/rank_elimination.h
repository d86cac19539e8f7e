// The Josephus permutation found as order statistics among the objects
// left, and the choice between that and the linked circle by their cost.
#pragma once

#include <cstdint>

#include "linked_circle.h"

namespace cirvel {

// EliminateByRank: the same ObjectAt[1..n] as Eliminate(n, m, f), the
// object of each selection found by its rank among those left instead of
// by walking links. Cost O(n log n) for any m, and one division per
// selection. A Fenwick tree over the objects holds 1 for each one still
// present; the object of 0-based rank r is found by binary lifting
// (Fenwick, "A new data structure for cumulative frequency tables", 1994),
// and every node the descent does not pass covers that object, so it is
// removed in the same descent. `tree` has room for indices 1..n; a node
// counts at most 8192 objects for n <= 16383, so 16 bits hold it.
// `after_selection` runs after every selection, as in Eliminate.
template <class Count, class AfterSelection>
void EliminateByRank(int n, int m, int f, std::int16_t* ObjectAt, Count* tree,
                     AfterSelection&& after_selection) {
  for (int i = 1; i <= n; ++i) tree[i] = static_cast<Count>(i & -i);
  int top = 1;
  while (top * 2 <= n) top *= 2;
  // The rank of the object to select among those left; after a removal the
  // same rank names the object that followed it (or wraps to 0).
  int rank = (f - 1) % n;
  for (int k = 1, left = n; k <= n; ++k, --left) {
    if (k > 1) {
      rank += (m - 1) % left;
      if (rank >= left) rank -= left;
    }
    int position = 0;
    int wanted = rank + 1;
    for (int step = top; step > 0; step >>= 1) {
      const int node = position + step;
      if (node > n) continue;
      if (tree[node] < wanted) {
        position = node;
        wanted -= tree[node];
      } else {
        --tree[node];
      }
    }
    ObjectAt[k] = static_cast<std::int16_t>(position + 1);
    after_selection();
  }
}

template <class Count>
void EliminateByRank(int n, int m, int f, std::int16_t* ObjectAt, Count* tree) {
  EliminateByRank(n, m, f, ObjectAt, tree, NoPoll{});
}

// How many link steps of Eliminate cost as much as one step of a rank
// descent (bench_elimination, BM_EliminateLinked against
// BM_EliminateByRank): about 1 for n up to 1000, where the descents'
// branches are learnt, 2 at n = 5000 and 3.5 at n = 15000, where the
// choice matters (the methods cross near m = 50 there).
constexpr long RankStepInLinkSteps = 3;

// Whether the linked circle is the cheaper way for (n, m): its link steps,
// the sum over the selections 2..n-1 of (m - 1) mod left, against n rank
// descents of ceil(log2 n) steps. A skip shorter than the circle needs no
// division, and the count stops once it passes the descents' cost.
inline bool LinkedCircleIsCheaper(int n, int m) {
  int depth = 0;
  while ((1 << depth) < n) ++depth;
  const long budget = static_cast<long>(n) * depth * RankStepInLinkSteps;
  const long skip = m - 1;
  long steps = 0;
  for (int left = n - 1; left >= 2; --left) {
    steps += skip < left ? skip : skip % left;
    if (steps > budget) return false;
  }
  return true;
}

// EliminateByRankInPlace: ObjectAt and SelectedAt exactly as Eliminate
// leaves them, by rank. The tree lives in SelectedAt, where the circle
// would keep its links, and the selection numbers are written once every
// selection is made.
template <class AfterSelection>
void EliminateByRankInPlace(int n, int m, int f, std::int16_t* ObjectAt,
                            std::int16_t* SelectedAt, AfterSelection&& after_selection) {
  EliminateByRank(n, m, f, ObjectAt, SelectedAt, after_selection);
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
