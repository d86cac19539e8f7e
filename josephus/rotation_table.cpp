#include "rotation_table.h"

#include "rank_elimination.h"

namespace cirvel {

void BuildRotationTable(RotationTable& table, std::int16_t n, std::int16_t m) {
  std::int16_t* object_at = table.ObjectAtFromFirst.data();
  EliminateByRank(n, m, 1, object_at);
  table.n = n;
  table.m = m;
  table.LastFromFirst = object_at[n];

  // Counting sort of 1..n by shift: counts first, then each bucket filled
  // from its end with k descending, so every bucket ends up increasing.
  std::int32_t* start = table.ShiftStart.data();
  for (int r = 0; r <= n; ++r) start[r] = 0;
  for (int k = 1; k <= n; ++k) {
    int shift = k - object_at[k];
    if (shift < 0) shift += n;
    ++start[shift];
  }
  for (int r = 1; r < n; ++r) start[r] += start[r - 1];
  start[n] = n;
  for (int k = n; k >= 1; --k) {
    int shift = k - object_at[k];
    if (shift < 0) shift += n;
    table.FixedByShift[static_cast<std::size_t>(--start[shift])] = static_cast<std::int16_t>(k);
  }
}

RecordFacts RotatedFacts(const RotationTable& table, int f) {
  int n = table.n;
  int shift = (f - 1) % n;
  RecordFacts facts;
  facts.FixedCount = static_cast<std::int16_t>(table.ShiftStart[shift + 1] - table.ShiftStart[shift]);
  facts.LastObject = static_cast<std::int16_t>((table.LastFromFirst + shift - 1) % n + 1);
  facts.FirstFixed = table.FixedByShift.data() + table.ShiftStart[shift];
  return facts;
}

}  // namespace cirvel
