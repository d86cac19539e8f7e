// The elimination as each program runs it (RunElimination): the text
// programs and the explorers poll for Esc after every selection, the search
// does not; the explorers also count the fixed elements. Cirvel1 and the
// explorers take the linked circle or the rank elimination by their cost,
// so that an answer comes within a frame's time at every triple; the search
// builds its tables by rank itself.
#pragma once

#include "console/console.h"
#include <cstddef>
#include <cstdint>

#include "console/dialogue.h"
#include "josephus/linked_circle.h"
#include "josephus/problem.h"
#include "josephus/rank_elimination.h"

namespace cirvel::suite {

struct EliminationChoice {
  bool poll_after_each_selection = true;
  bool sets_fixed_count = false;
  bool by_cost = false;
};

constexpr EliminationChoice ReportElimination{
    .poll_after_each_selection = true, .sets_fixed_count = false, .by_cost = true};
constexpr EliminationChoice SearchElimination{
    .poll_after_each_selection = false, .sets_fixed_count = false, .by_cost = false};
constexpr EliminationChoice ExplorerElimination{
    .poll_after_each_selection = true, .sets_fixed_count = true, .by_cost = true};

// The programs' poll after a selection: reads the keys typed, and Esc quits.
// While the console's quiet flag is up no key can be waiting, and the
// elimination tests the flag itself.
inline auto EscapePoll(console::Dialogue& dialogue) {
  console::Console& console = dialogue.console();
  return josephus::PollUnlessQuiet{console.QuietFlag(), [&dialogue, &console] {
                                     if (console.KeyWaiting()) dialogue.PollEscape();
                                   }};
}

template <std::size_t Capacity>
void RunElimination(const josephus::Problem& problem, josephus::Permutation<Capacity>& permutation,
                    EliminationChoice choice, console::Dialogue& dialogue) {
  std::int16_t* object_at = permutation.object_at.data();
  std::int16_t* selected_at = permutation.selected_at.data();
  if (choice.poll_after_each_selection) {
    const auto poll = EscapePoll(dialogue);
    if (choice.by_cost) {
      josephus::EliminateByCost(problem.n, problem.m, problem.f, object_at, selected_at, poll);
    } else {
      josephus::Eliminate(problem.n, problem.m, problem.f, object_at, selected_at, poll);
    }
  } else {
    josephus::Eliminate(problem.n, problem.m, problem.f, object_at, selected_at);
  }
  if (choice.sets_fixed_count) permutation.fixed_count = josephus::CountFixed(problem.n, object_at);
}

}  // namespace cirvel::suite
