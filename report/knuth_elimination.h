// Cirvel2's elimination: Knuth's equation with a trace line per selection.
#pragma once

#include "josephus/problem.h"

namespace cirvel {

class Console;
class Dialogue;

// "k, i = " k " " i and a line end.
void WriteTraceLine(Console& console, int k, int i);

// KnuthEliminate as Cirvel2 runs it: a trace line for every selection,
// then an Esc poll if a key is waiting.
void KnuthEliminate(const Problem& problem, TextPermutation& permutation, Dialogue& dialogue);

}  // namespace cirvel
