// The search's fast engine: one rotation table per (n, m) serves all n
// values of f.
#pragma once

#include "josephus/problem.h"
#include "josephus/rotation_table.h"
#include "search/search.h"

namespace cirvel::console {
class Console;
}  // namespace cirvel::console

namespace cirvel::search {

struct RotationEngine {
  josephus::RotationTable& table;

  void Prepare(const josephus::Problem& problem) {
    if (problem.n != table.n || problem.m != table.m)
      josephus::BuildRotationTable(table, problem.n, problem.m);
  }
  void Record(const josephus::Problem& problem, SearchState& state, console::Console& console) {
    OfferRecord(console, problem, josephus::RotatedFacts(table, problem.f), state);
  }
};

}  // namespace cirvel::search
