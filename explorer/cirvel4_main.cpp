// Cirvel4: the chain of selections of one Josephus permutation at a time.
#include "explorer/explorer_main.h"
#include "explorer/explorer_state.h"
#include "explorer/explorer_texts.h"
#include "explorer/pictures.h"
#include "josephus/problem.h"

namespace {

cirvel::ExplorerState State;
cirvel::GraphicsPermutation Arrays;
constexpr cirvel::ExplorerProgram Program{cirvel::Texts::Cirvel4Title, cirvel::DrawSolution,
                                          cirvel::RedrawSolution};

}  // namespace

int main() { cirvel::RunExplorerProgram(Program, State, Arrays); }
