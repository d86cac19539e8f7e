// Cirvel3's own texts: its title and method line.
#pragma once

#include <string_view>

namespace cirvel::search {

namespace Texts {
constexpr std::string_view SearchTitle = "Cirvel3 - The Flavius Josephus Permutation Problem";
constexpr std::string_view SearchMethod =
    "    This program searches for permutations with many fixed elements.";
}  // namespace Texts

}  // namespace cirvel::search
