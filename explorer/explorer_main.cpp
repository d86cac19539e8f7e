#include "explorer_main.h"

#include "detection.h"
#include "explore.h"
#include "graphics_utility.h"
#include "terminal_console.h"

namespace cirvel {

void RunExplorerProgram(const ExplorerProgram& program, ExplorerState& state,
                        GraphicsPermutation& arrays) {
  TerminalConsole& console = OpenConsole();
  static graph::Graph graph(console, graph::RealDevices(console));
  static Dialogue dialogue(console, [&console] { graph::QuitGraphics(graph, console); });
  static Explorer explorer{dialogue, graph, state, arrays, program};
  Explore(explorer);
}

}  // namespace cirvel
