// The fixed elements of every f of one (n, m) from a single elimination.
//
// Rotation: the selection order that starts at object f is the order that
// starts at object 1 turned round the circle by f - 1 places, since every
// skip counts only the objects left and not their numbers. So
//   ObjectAt_f[k] = ((ObjectAt_1[k] + f - 2) mod n) + 1,
// and k is a fixed element for f exactly when k - ObjectAt_1[k] = f - 1
// (mod n). Grouping the k by that shift gives every f's fixed elements, in
// increasing order, at once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "josephus/problem.h"

namespace cirvel::josephus {

// What the search tells about one triple.
struct RecordFacts {
  std::int16_t fixed_count = 0;
  std::int16_t last_object = 0;
  // The first min(fixed_count, 100) fixed elements, in increasing order.
  const std::int16_t* first_fixed = nullptr;
};

// Everything every f of one (n, m) needs for its record line.
struct RotationTable {
  static constexpr std::size_t Capacity = TextCapacity;

  std::int16_t n = 0, m = 0;         // 0: no (n, m) computed yet
  std::int16_t last_from_first = 0;  // the object selected last when f = 1
  std::array<std::int16_t, Capacity + 1> object_at_from_first{};
  // The k with shift r = (k - ObjectAt_1[k]) mod n are
  // fixed_by_shift[shift_start[r] .. shift_start[r + 1] - 1], in increasing order.
  std::array<std::int32_t, Capacity + 1> shift_start{};
  std::array<std::int16_t, Capacity> fixed_by_shift{};
};

// Fills `table` for (n, m). O(n log n); nothing allocated.
void BuildRotationTable(RotationTable& table, std::int16_t n, std::int16_t m);

// The fixed count, the first fixed elements and the last object of the
// triple (table.n, table.m, f), for any f >= 1. O(1).
RecordFacts RotatedFacts(const RotationTable& table, int f);

// MostFixedOfShifts: the largest fixed count of the shifts first..last
// (0 <= first <= last < table.n), those of the triples f = first + 1 ..
// last + 1: the largest difference of neighbouring shift_start entries.
// Cost: (last - first) / 16 vector steps on AVX-512, / 8 on AVX2, / 4 on
// any x86-64; the widest unit is chosen once, when the program runs.
std::int32_t MostFixedOfShifts(const RotationTable& table, int first, int last);
// The same on vectors of `lanes` counts (4, 8 or 16), where this processor
// runs them (MostFixedLanesRun).
std::int32_t MostFixedOfShifts(const RotationTable& table, int first, int last, int lanes);
bool MostFixedLanesRun(int lanes);

}  // namespace cirvel::josephus
