// What Cirvel4 and Cirvel5 run: the console of the platform, the Graph on
// the platform's devices, the dialogue whose Esc leaves the graphics and
// ends the process, and the explorer's loop.
#pragma once

#include "josephus/problem.h"

namespace cirvel::explorer {

struct ExplorerProgram;
struct ExplorerState;

[[noreturn]] void RunExplorerProgram(const ExplorerProgram& program, ExplorerState& state,
                                     josephus::GraphicsPermutation& arrays);

}  // namespace cirvel::explorer
