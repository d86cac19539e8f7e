// Cirvel2's elimination: Knuth's equation with a trace line per selection.
#pragma once

#include "josephus/problem.h"

namespace cirvel::console {
class Console;
class Dialogue;
}  // namespace cirvel::console

namespace cirvel::report {

// "k, i = " k " " i and a line end.
void WriteTraceLine(console::Console& console, int k, int i);

// KnuthEliminate as Cirvel2 runs it: a trace line for every selection,
// then an Esc poll if a key is waiting.
void KnuthEliminate(const josephus::Problem& problem, josephus::TextPermutation& permutation,
                    console::Dialogue& dialogue);

}  // namespace cirvel::report
