// The BMI2 way: the bit in its word found by the deposit (pdep). Only for
// x86-64; the kernel's target attribute compiles it for BMI2 while the
// rest of the program stays baseline.
#ifdef __x86_64__

#include <cstdint>

#include "josephus/problem.h"
#include "josephus/rank_select.h"
#include "josephus/rank_select_kernel.h"

namespace cirvel::josephus::rank_detail {

void SelectionsBmi2(int n, int m, int f, std::int16_t* object_at, SelectionPoll poll) {
  const OutOfLinePoll after_selection{poll};
  Bmi2Kernel(n, m, f, object_at, after_selection);
}

void SelectionsBmi2(int n, int m, int f, std::int16_t* object_at) {
  const NoPoll none;
  Bmi2Kernel(n, m, f, object_at, none);
}

}  // namespace cirvel::josephus::rank_detail

#endif
