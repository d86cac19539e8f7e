#include "search/table_walk.h"

#include <algorithm>
#include <array>

#include "console/console.h"
#include "console/dialogue.h"
#include "josephus/problem.h"
#include "josephus/rotation_table.h"
#include "search/search.h"

namespace cirvel::search {

namespace {

// The fixed count of the triple (table.n, table.m, f). O(1).
std::int16_t FixedCountOf(const josephus::RotationTable& table, int f) {
  // f - 1 is the shift of every f up to n.
  const int shift = f <= table.n ? f - 1 : (f - 1) % table.n;
  return static_cast<std::int16_t>(table.shift_start[shift + 1] - table.shift_start[shift]);
}

}  // namespace

std::int16_t MostFixed(const josephus::RotationTable& table) {
  return static_cast<std::int16_t>(josephus::MostFixedOfShifts(table, 0, table.n - 1));
}

void WalkTable(const josephus::RotationTable& table, std::int16_t most_fixed,
               josephus::Problem& problem, SearchState& state, console::Dialogue& polling,
               console::Dialogue& dialogue) {
  console::Console& console = dialogue.console();
  const int n = table.n;
  const int first_f = problem.f;
  auto poll = [&](int f) {
    problem.f = static_cast<std::int16_t>(f);
    if (f > first_f) state.fixed_count = FixedCountOf(table, f - 1);
    polling.PollEscape();
  };
  auto offer_if_record = [&](int f) {
    const std::int16_t count = FixedCountOf(table, f);
    if (count < state.best_fixed_count) return;
    problem.f = static_cast<std::int16_t>(f);
    OfferRecord(console, problem, josephus::RotatedFacts(table, f), state);
  };
  ProgressLine progress(problem);
  if (first_f > n) {
    // The start's one f beyond n, alone.
    if (first_f % ProgressInterval == 0) progress.Write(console, first_f);
    if (console.KeyWaiting()) poll(first_f);
    state.fixed_count = FixedCountOf(table, first_f);
    offer_if_record(first_f);
    return;
  }
  // The walk is the one part of the search that does not run in parallel,
  // so it goes from one progress line to the next: a stretch of f whose
  // counts all stay below the best (the whole table, mostly) is walked for
  // its polls alone, its counts looked at as one vector maximum, and
  // triple.f and fixed_count are brought up to date only where anyone can
  // see them.
  for (int from = first_f; from <= n;) {
    const int to = std::min(n, (from / ProgressInterval + 1) * ProgressInterval - 1);
    if (from % ProgressInterval == 0) {
      problem.f = static_cast<std::int16_t>(from);
      progress.Write(console, from);
    }
    if (most_fixed < state.best_fixed_count ||
        josephus::MostFixedOfShifts(table, from - 1, to - 1) < state.best_fixed_count) {
      for (int f = from; f <= to; ++f) {
        // The steps whose poll would find no key go by at once.
        f += console.PassQuietCalls(to - f + 1);
        if (f <= to && console.KeyWaiting()) poll(f);
      }
    } else {
      for (int f = from; f <= to; ++f) {
        if (console.KeyWaiting()) poll(f);
        offer_if_record(f);
      }
    }
    from = to + 1;
  }
  problem.f = static_cast<std::int16_t>(n);
  state.fixed_count = FixedCountOf(table, n);
}

}  // namespace cirvel::search
