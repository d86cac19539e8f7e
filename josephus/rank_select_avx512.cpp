// The AVX-512 way: the counts compared into masks (BW and VL), and the bit
// in its word found by BMI2's deposit. Only for x86-64; the kernel's
// target attribute compiles it for these while the rest of the program
// stays baseline.
#ifdef __x86_64__

#include <cstdint>

#include "josephus/problem.h"
#include "josephus/rank_select.h"
#include "josephus/rank_select_kernel.h"

namespace cirvel::josephus::rank_detail {

void SelectionsAvx512(int n, int m, int f, std::int16_t* object_at, SelectionPoll poll) {
  const OutOfLinePoll after_selection{poll};
  Avx512Kernel(n, m, f, object_at, after_selection);
}

void SelectionsAvx512(int n, int m, int f, std::int16_t* object_at) {
  const NoPoll none;
  Avx512Kernel(n, m, f, object_at, none);
}

}  // namespace cirvel::josephus::rank_detail

#endif
