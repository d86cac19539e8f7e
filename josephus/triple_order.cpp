#include "josephus/triple_order.h"

namespace cirvel {

bool StepForward(Problem& triple, int first_m, int last_m, int last_n) {
  const int next_f = triple.f + 1;
  if (next_f <= triple.n) {
    triple.f = static_cast<std::int16_t>(next_f);
    return true;
  }
  triple.f = 1;
  const int next_m = triple.m + 1;
  if (next_m <= last_m) {
    triple.m = static_cast<std::int16_t>(next_m);
    return true;
  }
  triple.m = static_cast<std::int16_t>(first_m);
  triple.n = static_cast<std::int16_t>(triple.n + 1);
  return triple.n <= last_n;
}

std::int16_t MaxSkip(std::int16_t n) {
  if (n >= 9) return MaxM;
  std::int16_t product = 1;
  for (std::int16_t k = 2; k < n; ++k) product = static_cast<std::int16_t>(product * k);
  return product;
}

Problem NextExplorerTriple(Problem triple) {
  if (!StepForward(triple, 1, MaxSkip(triple.n), GraphicsPermutation::N)) triple.n = 1;
  return triple;
}

Problem PreviousExplorerTriple(Problem triple) {
  int f = triple.f - 1, m = triple.m, n = triple.n;
  if (f < 1) {
    f = n;
    if (--m < 1) {
      if (n > 1) --n;
      f = n;
      m = MaxSkip(static_cast<std::int16_t>(n));
    }
  }
  return {static_cast<std::int16_t>(n), static_cast<std::int16_t>(m), static_cast<std::int16_t>(f)};
}

}  // namespace cirvel
