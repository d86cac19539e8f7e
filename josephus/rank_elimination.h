// The Josephus permutation found as order statistics among the objects
// left, and the choice between that and the linked circle by their cost.
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>

#include "josephus/linked_circle.h"
#include "josephus/problem.h"
#include "josephus/rank_select.h"

namespace cirvel::josephus {

namespace rank_detail {
template <class Poll>
constexpr bool IsPollUnlessQuiet = false;
template <class Poll>
constexpr bool IsPollUnlessQuiet<PollUnlessQuiet<Poll>> = true;
}  // namespace rank_detail

// EliminateByRank: the same object_at[1..n] as Eliminate(n, m, f), the
// object of each selection found by its rank among those left instead of
// by walking links (rank_select.h), for n <= 16384. `after_selection` runs
// after every selection, as in Eliminate, called through a pointer from the
// way's compiled code, which tests a PollUnlessQuiet's flag itself;
// without one nothing is called. `way` must run on this processor
// (RankWayRuns).
template <class AfterSelection>
void EliminateByRankWith(RankWay way, int n, int m, int f, std::int16_t* object_at,
                         AfterSelection&& after_selection) {
  const auto out_of_line = [](auto& poll, const std::atomic<bool>* quiet) {
    using Poll = std::remove_reference_t<decltype(poll)>;
    return SelectionPoll{[](void* context) { (*static_cast<Poll*>(context))(); },
                         const_cast<void*>(static_cast<const void*>(&poll)), quiet};
  };
  using Poll = std::remove_cvref_t<AfterSelection>;
  if constexpr (std::is_same_v<Poll, NoPoll>) {
    SelectByRank(way, n, m, f, object_at);
  } else if constexpr (rank_detail::IsPollUnlessQuiet<Poll>) {
    SelectByRank(way, n, m, f, object_at, out_of_line(after_selection.poll, after_selection.quiet));
  } else {
    SelectByRank(way, n, m, f, object_at, out_of_line(after_selection, &NeverQuiet));
  }
}

template <class AfterSelection>
void EliminateByRank(int n, int m, int f, std::int16_t* object_at,
                     AfterSelection&& after_selection) {
  EliminateByRankWith(FastestRankWay(), n, m, f, object_at, after_selection);
}

inline void EliminateByRank(int n, int m, int f, std::int16_t* object_at) {
  EliminateByRank(n, m, f, object_at, NoPoll{});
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

// EliminateByRankInPlace: object_at and selected_at exactly as Eliminate
// leaves them, by rank: the selection numbers are written once every
// selection is made.
template <class AfterSelection>
void EliminateByRankInPlace(int n, int m, int f, std::int16_t* object_at, std::int16_t* selected_at,
                            AfterSelection&& after_selection) {
  EliminateByRank(n, m, f, object_at, after_selection);
  for (int k = 1; k <= n; ++k) selected_at[object_at[k]] = static_cast<std::int16_t>(k);
}

// EliminateByCost: object_at and selected_at exactly as Eliminate leaves them,
// by the linked circle or by rank, whichever costs less for (n, m), with
// `after_selection` run after every selection in either case.
template <class AfterSelection>
void EliminateByCost(int n, int m, int f, std::int16_t* object_at, std::int16_t* selected_at,
                     AfterSelection&& after_selection) {
  if (LinkedCircleIsCheaper(n, m)) {
    Eliminate(n, m, f, object_at, selected_at, after_selection);
  } else {
    EliminateByRankInPlace(n, m, f, object_at, selected_at, after_selection);
  }
}

}  // namespace cirvel::josephus
