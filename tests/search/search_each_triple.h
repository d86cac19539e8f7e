// The reference engine: a full linked-circle elimination for every triple,
// up to n(n - 1)/2 link steps each. The elimination does not poll; the sweep
// polls once per triple.
#pragma once

#include "josephus/problem.h"
#include <array>

#include "josephus/linked_circle.h"
#include "search/search.h"

namespace cirvel::console {
class Console;
}  // namespace cirvel::console

namespace cirvel::test {

struct EachTripleEngine {
  josephus::TextPermutation& permutation;

  void Prepare(const josephus::Problem& problem) {
    josephus::Eliminate(problem.n, problem.m, problem.f, permutation.object_at.data(),
                        permutation.selected_at.data());
  }
  void Record(const josephus::Problem& problem, search::SearchState& state,
              console::Console& console) {
    search::PrintRecord(console, problem, permutation.object_at.data(), state);
  }
};

}  // namespace cirvel::test
