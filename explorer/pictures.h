// The explorers' pictures: the circle of n objects with ticks and labels,
// the help and status lines, chords with arrowheads, dots on the fixed
// elements, and the cyclic notation along the bottom.
//
// Both pictures return at once, leaving the screen as it was, when a key is
// already waiting; otherwise they draw, stop each drawing loop after the
// step during which a key arrived, always write the cyclic notation, and
// end by reading one key character (the 0 of an extended key) into LastKey
// with KeyAlreadyRead set.
#pragma once

#include "explorer_state.h"

namespace cirvel {

// Cirvel4: the chain of selections, a chord from each selected object to
// the next one selected.
void DrawSolution(Explorer& explorer);

// Cirvel5: the orbits, a chord from every object j to SelectedAt[j].
void DrawOrbits(Explorer& explorer);

// The cyclic notation of i -> SelectedAt[i] on the bottom line, cut where
// it passes the right edge. Consumes the entries of SelectedAt it visits.
void DrawCycles(Explorer& explorer);

// The pictures' title lines.
namespace PictureTexts {
constexpr std::string_view SolutionTitle = "Graphical Solution of the Josephus Problem";
constexpr std::string_view OrbitsTitle = "Graphical Orbits in Josephus permutations";
constexpr std::string_view CyclesTitle = "Permutation in cyclic notation:";
}  // namespace PictureTexts

}  // namespace cirvel
