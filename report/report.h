// The permutation report of the two report programs: the permutation in
// both directions, in cyclic notation, and a summary of its fixed elements
// and of the object selected last.
//
// On entry object_at[1..n] and selected_at[1..n] are inverse permutations of
// 1..n, as an elimination leaves them. The report shows the mapping of
// object i to its new position selected_at[i].
#pragma once

#include "josephus/problem.h"

namespace cirvel::console {
class Console;
class Dialogue;
}  // namespace cirvel::console

namespace cirvel::report {

// Two titled lists of n numbers: selected_at[1..n], then object_at[1..n].
void PrintOrderTables(console::Console& console, const josephus::Problem& problem,
                      const josephus::TextPermutation& permutation);

// The cyclic notation of i -> selected_at[i], in the order of CycleWalk.
// Cost: O(n).
void PrintCycles(console::Console& console, const josephus::Problem& problem,
                 const josephus::TextPermutation& permutation);

// Lists every fixed element, polling for Esc after each; then the
// parameter line with the object selected last, and the count line with
// the first five fixed elements. Sets fixed_count; reads only object_at.
void PrintFixedSummary(console::Dialogue& dialogue, const josephus::Problem& problem,
                       josephus::TextPermutation& permutation);

}  // namespace cirvel::report
