/*
 * Walks the triples like an odometer: a value that passes its limit goes back to its start and
 * carries into the next slower one. The limits for m belong to the n before the step.
 */
#include "josephus/triple_order.h"

namespace cirvel::josephus {

bool StepForward(Problem& problem, int first_m, int last_m, int last_n) {
  const int next_f = problem.f + 1;
  if (next_f <= problem.n) {
    problem.f = static_cast<std::int16_t>(next_f);
    return true;
  }
  problem.f = 1;
  const int next_m = problem.m + 1;
  if (next_m <= last_m) {
    problem.m = static_cast<std::int16_t>(next_m);
    return true;
  }
  problem.m = static_cast<std::int16_t>(first_m);
  problem.n = static_cast<std::int16_t>(problem.n + 1);
  return problem.n <= last_n;
}

std::int16_t MaxSkip(std::int16_t n) {
  // For n = 8 the product is 7! = 5040, but n = 9 would need 8! = 40320, more than a signed 16-bit
  // value holds.
  if (n >= 9) return MaxM;
  std::int16_t product = 1;
  for (std::int16_t k = 2; k < n; ++k) product = static_cast<std::int16_t>(product * k);
  return product;
}

Problem NextExplorerTriple(Problem problem) {
  if (!StepForward(problem, 1, MaxSkip(problem.n), GraphicsPermutation::N)) problem.n = 1;
  return problem;
}

Problem PreviousExplorerTriple(Problem problem) {
  int f = problem.f - 1, m = problem.m, n = problem.n;
  if (f < 1) {
    f = n;
    if (--m < 1) {
      // From (5, 1, 1) this leads to (4, 6, 4), as MaxSkip(4) = 6; at n = 1 the result is (1, 1,
      // 1) again.
      if (n > 1) --n;
      f = n;
      m = MaxSkip(static_cast<std::int16_t>(n));
    }
  }
  return {static_cast<std::int16_t>(n), static_cast<std::int16_t>(m), static_cast<std::int16_t>(f)};
}

}  // namespace cirvel::josephus
