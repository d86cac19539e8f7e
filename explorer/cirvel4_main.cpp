// Cirvel4: the chain of selections of one Josephus permutation at a time.
#include "explorer/explorer_main.h"
#include "explorer/explorer_state.h"
#include "explorer/explorer_texts.h"
#include "explorer/pictures.h"
#include "josephus/problem.h"

namespace {

cirvel::explorer::ExplorerState State;
cirvel::josephus::GraphicsPermutation Arrays;
constexpr cirvel::explorer::ExplorerProgram Program{cirvel::explorer::Texts::Cirvel4Title,
                                                    cirvel::explorer::DrawSolution,
                                                    cirvel::explorer::RedrawSolution};

}  // namespace

int main() { cirvel::explorer::RunExplorerProgram(Program, State, Arrays); }
