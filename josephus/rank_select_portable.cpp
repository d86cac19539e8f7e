// The portable way: the counts compared by SSE2 and the bit in its word
// found by broadword arithmetic on any x86-64, by WebAssembly's vectors in
// the page, plain loops elsewhere.
#include <cstdint>

#include "josephus/problem.h"
#include "josephus/rank_select.h"
#include "josephus/rank_select_kernel.h"

namespace cirvel::josephus::rank_detail {

void SelectionsPortable(int n, int m, int f, std::int16_t* object_at, SelectionPoll poll) {
  const OutOfLinePoll after_selection{poll};
  PortableKernel(n, m, f, object_at, after_selection);
}

void SelectionsPortable(int n, int m, int f, std::int16_t* object_at) {
  const NoPoll none;
  PortableKernel(n, m, f, object_at, none);
}

}  // namespace cirvel::josephus::rank_detail
