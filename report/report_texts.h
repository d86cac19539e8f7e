// The report programs' own texts: their titles, Knuth's method line and
// the prompt for the largest detailed n.
#pragma once

#include <string_view>

namespace cirvel::report {

namespace Texts {
constexpr std::string_view Cirvel1Title = "Cirvel1 - The Flavius Josephus Permutation Problem";
constexpr std::string_view Cirvel2Title = "Cirvel2 - The Flavius Josephus Permutation Problem";
constexpr std::string_view KnuthMethod =
    "    This program uses Knuth's equation, The Art of C.P., Vol. 1, Page 181.";
constexpr std::string_view PromptMaxDetail = "Input max n for detailed output";
}  // namespace Texts

}  // namespace cirvel::report
