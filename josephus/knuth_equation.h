// The Josephus permutation by Knuth's equation: every selection is found on
// its own, from the last selection back to the first, instead of by walking
// a circle.
#pragma once

#include <cstdint>

#include "josephus/knuth_lanes.h"

namespace cirvel::josephus {

// KnuthEliminate: object_at and selected_at exactly as Eliminate leaves them.
// In the classic problem (count from object 1, remove every m-th) the k-th
// removal is count number k·m; while D > n it counts an object counted
// before, at count floor((m(D - n) - 1)/(m - 1)) (Knuth, The Art of
// Computer Programming, Vol. 1, page 181). Selecting f first instead moves
// every selection f - m places around the circle.
// Cost: n(m - 1) equation steps in all, one double division each. The
// selections are independent, so `unit.lanes` of them run side by side on
// the vector unit and the divisions overlap; `selected(k, i)` still runs in
// order k = n down to 1, each time after object_at[k] = i and selected_at[i]
// = k are stored.
// Requires 1 <= n <= 16000, 1 <= m <= 32767, 1 <= f <= 32767.
template <class Selected>
void KnuthEliminate(int n, int m, int f, std::int16_t* object_at, std::int16_t* selected_at,
                    Selected&& selected, const KnuthUnit& unit = WidestKnuthUnit()) {
  const int lanes = unit.lanes;
  const double real_n = n;
  const double real_m = m;
  const double m_minus_one = m - 1;
  // The 16-bit remainders; t = x + shift lies in 2 - n .. 2n - 1.
  const std::int32_t shift = f % n - m % n;
  // A lane with no selection holds this value, which the equation maps
  // onto itself ((m(mn + 1 - n) - 1)/(m - 1) = mn + 1) and which stays
  // above n; it only ever meets the equation when m >= 2.
  const double idle = real_m * real_n + 1;

  // object_at[k] = 0 marks a selection not yet computed.
  for (int k = 1; k <= n; ++k) object_at[k] = 0;

  auto finish = [&](int k, double D) {
    const auto x = static_cast<std::int32_t>(D);  // D is integral, so exact
    const std::int32_t t = x + shift;
    std::int32_t i = t % n;  // the sign of t, as truncating division gives
    if (i < 1) i += n;
    object_at[k] = static_cast<std::int16_t>(i);
    selected_at[i] = static_cast<std::int16_t>(k);
  };

  int next_start = n;    // the next selection to give a lane
  int next_written = n;  // the next selection to hand to `selected`
  double D[MostKnuthLanes];
  int lane_k[MostKnuthLanes];
  // Gives lane w the next selection that needs equation steps, finishing
  // at once those whose count k·m already lies within the circle.
  auto start = [&](int w) {
    while (next_start >= 1) {
      const int k = next_start--;
      // k·m reaches 16000 · 32767: it needs 32 bits before it becomes a real.
      const double count = static_cast<double>(static_cast<std::int32_t>(k) * m);
      if (count > real_n) {
        D[w] = count;
        lane_k[w] = k;
        return true;
      }
      finish(k, count);
    }
    D[w] = idle;
    lane_k[w] = 0;
    return false;
  };
  auto hand_over = [&] {
    while (next_written >= 1 && object_at[next_written] != 0) {
      selected(next_written, static_cast<int>(object_at[next_written]));
      --next_written;
    }
  };

  int busy = 0;
  for (int w = 0; w < lanes; ++w) busy += start(w);
  hand_over();
  while (busy > 0) {
    for (std::uint64_t done = unit.step_until_done(D, real_n, real_m, m_minus_one); done != 0;
         done &= done - 1) {
      const int w = __builtin_ctzll(done);
      finish(lane_k[w], D[w]);
      if (!start(w)) --busy;
    }
    hand_over();
  }
}

}  // namespace cirvel::josephus
