// The explorers' own texts: their titles, the graphics set-up's lines and
// the pictures' title lines.
#pragma once

#include <string_view>

namespace cirvel::explorer {

namespace Texts {
constexpr std::string_view Cirvel4Title = "Cirvel4 - Graphical Solution of the Josephus Problem";
constexpr std::string_view Cirvel5Title = "Cirvel5 - Graphical Orbits in Josephus permutations";
constexpr std::string_view CannotInitialize = "*** Cannot initialize graphics ***";
constexpr std::string_view PromptDevice = "Input Device #, 0 for Automatic Detection";
constexpr std::string_view PromptMode = "Input Mode #";
}  // namespace Texts

// The pictures' title lines.
namespace PictureTexts {
constexpr std::string_view SolutionTitle = "Graphical Solution of the Josephus Problem";
constexpr std::string_view OrbitsTitle = "Graphical Orbits in Josephus permutations";
constexpr std::string_view CyclesTitle = "Permutation in cyclic notation:";
}  // namespace PictureTexts

}  // namespace cirvel::explorer
