// Eliminate as each program runs it: the text programs and the explorers
// poll for Esc after every selection, the search does not; the explorers
// also count the fixed elements.
#pragma once

#include "dialogue.h"
#include "elimination.h"

namespace cirvel {

struct EliminationChoice {
  bool poll_after_each_selection = true;
  bool sets_fixed_count = false;
};

constexpr EliminationChoice ReportElimination{true, false};
constexpr EliminationChoice SearchElimination{false, false};
constexpr EliminationChoice ExplorerElimination{true, true};

template <std::size_t Capacity>
void Eliminate(const Problem& problem, Permutation<Capacity>& permutation,
               EliminationChoice choice, Dialogue& dialogue) {
  std::int16_t* object_at = permutation.ObjectAt.data();
  std::int16_t* selected_at = permutation.SelectedAt.data();
  if (choice.poll_after_each_selection) {
    Console& console = dialogue.console();
    Eliminate(problem.n, problem.m, problem.f, object_at, selected_at, [&] {
      if (console.KeyWaiting()) dialogue.PollEscape();
    });
  } else {
    Eliminate(problem.n, problem.m, problem.f, object_at, selected_at);
  }
  if (choice.sets_fixed_count) permutation.FixedCount = CountFixed(problem.n, object_at);
}

}  // namespace cirvel
