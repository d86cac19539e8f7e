// Cirvel5: the orbits of one Josephus permutation at a time.
#include "explorer/explorer_main.h"
#include "explorer/explorer_state.h"
#include "explorer/explorer_texts.h"
#include "explorer/pictures.h"
#include "josephus/problem.h"

namespace {

// State and Arrays have static storage because RunExplorerProgram keeps references to them in an
// Explorer that lives until the process ends.
cirvel::explorer::ExplorerState State;
cirvel::josephus::GraphicsPermutation Arrays;
constexpr cirvel::explorer::ExplorerProgram Program{cirvel::explorer::Texts::Cirvel5Title,
                                                    cirvel::explorer::DrawOrbits,
                                                    cirvel::explorer::RedrawOrbits};

}  // namespace

// Control does not come back here: Esc ends the process inside RunExplorerProgram.
int main() { cirvel::explorer::RunExplorerProgram(Program, State, Arrays); }
