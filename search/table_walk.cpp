#include "table_walk.h"

#include <algorithm>

namespace cirvel {

namespace {

// The fixed count of the triple (table.n, table.m, f). O(1).
std::int16_t FixedCountOf(const RotationTable& table, int f) {
  // f - 1 is the shift of every f up to n.
  const int shift = f <= table.n ? f - 1 : (f - 1) % table.n;
  return static_cast<std::int16_t>(table.ShiftStart[shift + 1] - table.ShiftStart[shift]);
}

}  // namespace

std::int16_t MostFixed(const RotationTable& table) {
  std::int32_t most = 0;
  for (int shift = 0; shift < table.n; ++shift)
    most = std::max(most, table.ShiftStart[shift + 1] - table.ShiftStart[shift]);
  return static_cast<std::int16_t>(most);
}

void WalkTable(const RotationTable& table, std::int16_t most_fixed, Problem& triple,
               SearchState& state, Dialogue& polling, Dialogue& dialogue) {
  Console& console = dialogue.console();
  const int n = table.n;
  const int first_f = triple.f;
  const int last_f = first_f > n ? first_f : n;
  // The first multiple of ProgressInterval from first_f on.
  int next_progress = (first_f + ProgressInterval - 1) / ProgressInterval * ProgressInterval;
  auto poll = [&] {
    polling.PollEscape();
    dialogue.LastKey = polling.LastKey;
  };
  // The walk is the one part of the search that does not run in parallel: a
  // table with no f that reaches the best count is walked for its progress
  // lines and polls alone, and the fixed counts are read straight from it.
  if (most_fixed < state.BestFixedCount) {
    // triple.f is brought up to date only where anyone can see it.
    for (int f = first_f; f <= last_f; ++f) {
      if (f == next_progress) {
        triple.f = static_cast<std::int16_t>(f);
        WriteProgressLine(console, triple);
        next_progress += ProgressInterval;
      }
      if (console.KeyWaiting()) {
        triple.f = static_cast<std::int16_t>(f);
        if (f > first_f) state.FixedCount = FixedCountOf(table, f - 1);
        poll();
      }
    }
    triple.f = static_cast<std::int16_t>(last_f);
    state.FixedCount = FixedCountOf(table, last_f);
    return;
  }
  for (int f = first_f;; ++f) {
    triple.f = static_cast<std::int16_t>(f);
    if (f == next_progress) {
      WriteProgressLine(console, triple);
      next_progress += ProgressInterval;
    }
    if (console.KeyWaiting()) poll();
    const std::int16_t count = FixedCountOf(table, f);
    state.FixedCount = count;
    if (count >= state.BestFixedCount) OfferRecord(console, triple, RotatedFacts(table, f), state);
    if (f == last_f) return;
  }
}

}  // namespace cirvel
