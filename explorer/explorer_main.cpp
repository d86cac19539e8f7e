#include "explorer_main.h"

#include "dialogue.h"
#include "explore.h"
#include "explorer_state.h"
#include "graph.h"
#include "platform_devices.h"
#include "process_console.h"
#include "setup_graphics.h"

namespace cirvel {

void RunExplorerProgram(const ExplorerProgram& program, ExplorerState& state,
                        GraphicsPermutation& arrays) {
  const ProcessConsole console = OpenProcessConsole();
  static graph::Graph graph(console.graphics, graph::PlatformDevices(console.graphics));
  static Dialogue dialogue(console.text, [console] { QuitGraphics(graph, console.text); });
  static Explorer explorer{dialogue, graph, state, arrays, program};
  Explore(explorer);
}

}  // namespace cirvel
