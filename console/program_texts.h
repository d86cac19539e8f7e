// The five programs' own texts: titles, method lines, prompts and the
// lines their pictures and the graphics set-up write.
#pragma once

#include <string_view>

namespace cirvel {

namespace Texts {
// Every text in this header is a view of a string literal, valid for the whole run, and holds no
// line end, so whoever writes one must end the line separately.
constexpr std::string_view Version = "Version 1.10, last revised: 1994-04-23, 0600 hours";

constexpr std::string_view Cirvel1Title = "Cirvel1 - The Flavius Josephus Permutation Problem";
constexpr std::string_view Cirvel2Title = "Cirvel2 - The Flavius Josephus Permutation Problem";
// Named for the search, yet this is the title that says Cirvel3.
constexpr std::string_view SearchTitle = "Cirvel3 - The Flavius Josephus Permutation Problem";
constexpr std::string_view Cirvel4Title = "Cirvel4 - Graphical Solution of the Josephus Problem";
constexpr std::string_view Cirvel5Title = "Cirvel5 - Graphical Orbits in Josephus permutations";

constexpr std::string_view ModMethod =
    "    This program uses the mod function to speed up the solution.";
// The four leading blanks are part of the text; with them this line is 74 columns, so it fits an
// 80-column row without wrapping.
constexpr std::string_view KnuthMethod =
    "    This program uses Knuth's equation, The Art of C.P., Vol. 1, Page 181.";
constexpr std::string_view SearchMethod =
    "    This program searches for permutations with many fixed elements.";

// The prompts end without a colon or blank; any separator before the answer has to be written
// separately.
constexpr std::string_view PromptMaxDetail = "Input max n for detailed output";
constexpr std::string_view PromptN = "Input n, the total number of objects";
constexpr std::string_view PromptM = "Input m, positions to move for each choice";
constexpr std::string_view PromptF = "Input f, object number to select first";

constexpr std::string_view CannotInitialize = "*** Cannot initialize graphics ***";
// The wording promises that 0 means detection, so the meaning of 0 and this text must change
// together.
constexpr std::string_view PromptDevice = "Input Device #, 0 for Automatic Detection";
constexpr std::string_view PromptMode = "Input Mode #";
}  // namespace Texts

// The pictures' title lines.
namespace PictureTexts {
// Repeats Cirvel4Title without its "Cirvel4 - " prefix as a separate literal, so a rewording must
// be made in both.
constexpr std::string_view SolutionTitle = "Graphical Solution of the Josephus Problem";
constexpr std::string_view OrbitsTitle = "Graphical Orbits in Josephus permutations";
constexpr std::string_view CyclesTitle = "Permutation in cyclic notation:";
}  // namespace PictureTexts

}  // namespace cirvel
