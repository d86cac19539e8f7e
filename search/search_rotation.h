// The search's fast engine: one rotation table per (n, m) serves all n
// values of f.
#pragma once

#include "josephus/problem.h"
#include "josephus/rotation_table.h"
#include "search/search.h"

namespace cirvel {

class Console;

struct RotationEngine {
  RotationTable& table;

  void Prepare(const Problem& problem) {
    if (problem.n != table.n || problem.m != table.m)
      BuildRotationTable(table, problem.n, problem.m);
  }
  void Record(const Problem& problem, SearchState& state, Console& console) {
    OfferRecord(console, problem, RotatedFacts(table, problem.f), state);
  }
};

}  // namespace cirvel
