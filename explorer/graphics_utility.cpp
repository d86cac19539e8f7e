#include "graphics_utility.h"

#include <algorithm>
#include <cstdlib>

namespace cirvel::graph {

void QuitGraphics(Graph& graph, Console& console) {
  graph.RestoreCrtMode();
  graph.CloseGraph();
  console.HaltProgram(0);
  // Not reached; the compiler does not take a virtual call's noreturn.
  std::abort();
}

int SetDrawColor(Graph& graph, const PaletteType& palette, std::uint8_t colour) {
  // A palette of no entries would divide by zero; it folds like one entry.
  int folded = colour % std::max<int>(palette.Size, 1);
  if (folded == 0) folded = 1;
  graph.SetColor(folded);
  return folded;
}

}  // namespace cirvel::graph
