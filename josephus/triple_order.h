// The order in which the search and the explorers' "+" and "-" keys walk the
// triples (n, m, f): f fastest, then m, then n.
#pragma once

#include <cstdint>

#include "josephus/problem.h"

namespace cirvel::josephus {

// StepForward: the triple after `triple` when f runs over 1..n, m over
// first_m..last_m (the bounds for triple.n) and then n grows by one.
// Returns false when n passes last_n; the triple is then (last_n + 1,
// first_m, 1). The sums are taken in int, so a start value of 32767 is
// compared, never wrapped. Cost O(1).
bool StepForward(Problem& problem, int first_m, int last_m, int last_n);

// MaxSkip: the largest m the explorers' "+" walk visits for n objects:
// (n - 1)! while that fits (n <= 8), else 32767. Beyond (n - 1)! the skips
// repeat the same selection orders, since (m - 1) mod left then repeats for
// every number of objects left. Cost O(n) for n <= 8.
std::int16_t MaxSkip(std::int16_t n);

// The explorers' "+" and "-": every triple with 1 <= f <= n,
// 1 <= m <= MaxSkip(n), 1 <= n <= 15000, in the order of StepForward; "+"
// wraps from the last n to n = 1, "-" stops at (1, 1, 1). Cost O(1).
Problem NextExplorerTriple(Problem problem);
Problem PreviousExplorerTriple(Problem problem);

}  // namespace cirvel::josephus
