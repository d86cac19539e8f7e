// Cirvel3's main loop: pause, prompts for the start triple, the sweep.
#pragma once

#include "console/dialogue.h"
#include "josephus/problem.h"
#include "search/search.h"

namespace cirvel::search {

// The prompts' defaults, offered afresh before every search.
constexpr josephus::Problem SearchDefaults{1000, 2, 1};

// Asks for the start triple, each value with its own bounds and default.
josephus::Problem InputStartTriple(console::Dialogue& dialogue);

// Runs until the quit action ends the program.
template <class Engine>
void RunSearchLoop(Engine& engine, josephus::Problem& problem, SearchState& state,
                   console::Dialogue& dialogue) {
  for (;;) {
    dialogue.PauseOrQuit();
    problem = InputStartTriple(dialogue);
    state.best_fixed_count = 0;
    Search(engine, problem, state, dialogue);
  }
}

}  // namespace cirvel::search
