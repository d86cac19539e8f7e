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

  void Prepare(const Problem& triple) {
    if (triple.n != table.n || triple.m != table.m) BuildRotationTable(table, triple.n, triple.m);
  }
  void Record(const Problem& triple, SearchState& state, Console& console) {
    OfferRecord(console, triple, RotatedFacts(table, triple.f), state);
  }
};

}  // namespace cirvel
