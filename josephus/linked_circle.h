// The Josephus permutation on a linked circle: each object links to the
// next one left, and every selection walks the links.
#pragma once

#include <cstddef>
#include <cstdint>

#include "josephus/problem.h"

namespace cirvel::josephus {

// Eliminate: the selection order of n objects, skipping (m - 1) mod left
// objects before each selection but the first and the last.
// Cost: at most n(n - 1)/2 link steps, whatever m is; nothing allocated.
// `after_selection` runs after every selection (the programs' Esc poll).
// Requires 1 <= n <= capacity, m >= 1, f >= 1.
template <class AfterSelection>
void Eliminate(int n, int m, int f, std::int16_t* object_at, std::int16_t* selected_at,
               AfterSelection&& after_selection) {
  for (int i = 1; i < n; ++i) selected_at[i] = static_cast<std::int16_t>(i + 1);
  selected_at[n] = 1;
  // The cursor stands just before the object selected first.
  // Links are positive, so they are read unsigned: a pointer-sized cursor
  // then makes each link step a single zero-extending load.
  const std::uint16_t* const next = reinterpret_cast<const std::uint16_t*>(selected_at);
  std::size_t p = static_cast<std::size_t>(((f % n) + n - 2) % n + 1);
  int left = n;
  std::size_t y = 0;
  for (int k = 1; k <= n; ++k, --left) {
    if (k > 1 && k < n) {
      int s = (m - 1) % left;
      // Four links a round keep the loop's own work off the chain of loads.
      for (; s >= 4; s -= 4) p = next[next[next[next[p]]]];
      for (; s > 0; --s) p = next[p];
    }
    const std::size_t x = next[p];
    object_at[k] = static_cast<std::int16_t>(x);
    y = next[x];
    selected_at[x] = static_cast<std::int16_t>(k);
    selected_at[p] = static_cast<std::int16_t>(y);
    after_selection();
  }
  // The last object was linked to itself, so the cursor's link overwrote
  // its selection number: restore it.
  selected_at[y] = static_cast<std::int16_t>(n);
}

inline void Eliminate(int n, int m, int f, std::int16_t* object_at, std::int16_t* selected_at) {
  Eliminate(n, m, f, object_at, selected_at, NoPoll{});
}

}  // namespace cirvel::josephus
