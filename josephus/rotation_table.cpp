/*
 * Runs one elimination with f = 1 and groups the positions by shift, so the fixed elements for
 * another f are one bucket of the same table and need no further elimination. BuildRotationTable
 * must fill the table first; the queries after it only read. A bucket's size is the difference of
 * two neighbouring starts, so the largest count over a range of shifts is found as the largest
 * step, on the widest vectors the processor runs.
 */
#include "josephus/rotation_table.h"

#include <cstring>
#include <initializer_list>

#include "josephus/rank_elimination.h"

namespace cirvel::josephus {

namespace {

typedef std::int32_t Counts4 __attribute__((vector_size(16)));
typedef std::int32_t Counts8 __attribute__((vector_size(32)));
typedef std::int32_t Counts16 __attribute__((vector_size(64)));

// The largest starts[i + 1] - starts[i] for i in 0 .. count - 1, count >= 1,
// a vector of differences a step, in GCC's own vector extension, which each
// target below compiles to its widest registers.
template <class Counts>
[[gnu::always_inline]] inline std::int32_t LargestStep(const std::int32_t* starts, int count) {
  constexpr int Lanes = sizeof(Counts) / sizeof(std::int32_t);
  std::int32_t largest = 0;
  int i = 0;
  if (count >= Lanes) {
    Counts most{};
    for (; i + Lanes <= count; i += Lanes) {
      Counts low, high;
      // memcpy, because starts + i and starts + i + 1 cannot both be aligned to a whole vector.
      // The second load reaches starts[i + Lanes], so count steps need count + 1 entries.
      std::memcpy(&low, starts + i, sizeof low);
      std::memcpy(&high, starts + i + 1, sizeof high);
      const Counts step = high - low;
      most = step > most ? step : most;
    }
    for (int lane = 0; lane < Lanes; ++lane) largest = most[lane] > largest ? most[lane] : largest;
  }
  // Takes the steps that fill no whole vector: with count = 10 and 4 lanes the vectors cover i =
  // 0..7 and this loop takes 8 and 9.
  for (; i < count; ++i) {
    const std::int32_t step = starts[i + 1] - starts[i];
    largest = step > largest ? step : largest;
  }
  return largest;
}

std::int32_t LargestStep4Lanes(const std::int32_t* starts, int count) {
  return LargestStep<Counts4>(starts, count);
}

#if defined(__x86_64__)
// The target attribute allows AVX2 here whatever the rest of the file is compiled for, so
// LargestStepOn checks the processor before handing this out.
[[gnu::target("avx2")]] std::int32_t LargestStep8Lanes(const std::int32_t* starts, int count) {
  return LargestStep<Counts8>(starts, count);
}

[[gnu::target("avx512f")]] std::int32_t LargestStep16Lanes(const std::int32_t* starts, int count) {
  return LargestStep<Counts16>(starts, count);
}
#endif

using LargestStepWay = std::int32_t (*)(const std::int32_t*, int);

// The way of `lanes` counts a step, or null where this processor has none.
LargestStepWay LargestStepOn(int lanes) {
#if defined(__x86_64__)
  __builtin_cpu_init();
  if (lanes == 16) return __builtin_cpu_supports("avx512f") ? LargestStep16Lanes : nullptr;
  if (lanes == 8) return __builtin_cpu_supports("avx2") ? LargestStep8Lanes : nullptr;
#endif
  return lanes == 4 ? LargestStep4Lanes : nullptr;
}

LargestStepWay WidestLargestStep() {
  for (int lanes : {16, 8})
    if (LargestStepWay way = LargestStepOn(lanes)) return way;
  return LargestStep4Lanes;
}

}  // namespace

void BuildRotationTable(RotationTable& table, std::int16_t n, std::int16_t m) {
  std::int16_t* object_at = table.object_at_from_first.data();
  EliminateByRank(n, m, 1, object_at);
  table.n = n;
  table.m = m;
  table.last_from_first = object_at[n];

  // Counting sort of 1..n by shift: counts first, then each bucket filled
  // from its end with k descending, so every bucket ends up increasing.
  std::int32_t* start = table.shift_start.data();
  for (int r = 0; r <= n; ++r) start[r] = 0;
  for (int k = 1; k <= n; ++k) {
    int shift = k - object_at[k];
    if (shift < 0) shift += n;
    ++start[shift];
  }
  // Afterwards start[r] is the end of bucket r, and the filling loop counts it down to the
  // bucket's beginning. If object_at[1..3] is 2, 1, 3, the shifts are 2, 1, 0 and fixed_by_shift
  // becomes 3, 2, 1.
  for (int r = 1; r < n; ++r) start[r] += start[r - 1];
  // Closes the last bucket, so that shift n - 1 also has a start[shift + 1] to subtract from.
  start[n] = n;
  for (int k = n; k >= 1; --k) {
    int shift = k - object_at[k];
    if (shift < 0) shift += n;
    table.fixed_by_shift[static_cast<std::size_t>(--start[shift])] = static_cast<std::int16_t>(k);
  }
}

RecordFacts RotatedFacts(const RotationTable& table, int f) {
  int n = table.n;
  int shift = (f - 1) % n;
  RecordFacts facts;
  facts.fixed_count =
      static_cast<std::int16_t>(table.shift_start[shift + 1] - table.shift_start[shift]);
  // Objects count from 1 but the remainder from 0: n = 10, last_from_first = 10 and shift = 1 give
  // 10 % 10 + 1 = 1.
  facts.last_object = static_cast<std::int16_t>((table.last_from_first + shift - 1) % n + 1);
  // Points into the table, so the facts hold only until the table is built again.
  facts.first_fixed = table.fixed_by_shift.data() + table.shift_start[shift];
  return facts;
}

std::int32_t MostFixedOfShifts(const RotationTable& table, int first, int last) {
  static const LargestStepWay largest_step = WidestLargestStep();
  return largest_step(table.shift_start.data() + first, last - first + 1);
}

std::int32_t MostFixedOfShifts(const RotationTable& table, int first, int last, int lanes) {
  // Needs MostFixedLanesRun(lanes) to be true, since LargestStepOn gives null otherwise.
  return LargestStepOn(lanes)(table.shift_start.data() + first, last - first + 1);
}

bool MostFixedLanesRun(int lanes) { return LargestStepOn(lanes) != nullptr; }

}  // namespace cirvel::josephus
