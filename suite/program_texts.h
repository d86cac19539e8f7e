// The texts more than one program writes: the method line of the mod
// function's programs and the prompts for n, m and f.
#pragma once

#include <string_view>

namespace cirvel::suite {

namespace Texts {
constexpr std::string_view ModMethod =
    "    This program uses the mod function to speed up the solution.";
constexpr std::string_view PromptN = "Input n, the total number of objects";
constexpr std::string_view PromptM = "Input m, positions to move for each choice";
constexpr std::string_view PromptF = "Input f, object number to select first";
}  // namespace Texts

}  // namespace cirvel::suite
