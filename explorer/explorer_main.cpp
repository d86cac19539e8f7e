/*
 * Builds what an explorer run needs, each object on top of the one before (console, graph,
 * dialogue, explorer), and then gives control to the loop for good.
 */
#include "explorer/explorer_main.h"

#include "console/dialogue.h"
#include "console/process_console.h"
#include "explorer/explore.h"
#include "explorer/explorer_state.h"
#include "explorer/setup_graphics.h"
#include "graphics/core/graph.h"
#include "graphics/platform_devices.h"

namespace cirvel::explorer {

void RunExplorerProgram(const ExplorerProgram& program, ExplorerState& state,
                        josephus::GraphicsPermutation& arrays) {
  const console::ProcessConsole console = console::OpenProcessConsole();
  static graphics::core::Graph graph(console.graphics, graphics::PlatformDevices(console.graphics));
  // The lambda names the static graph without capturing it, but must copy the local console, a
  // pair of references.
  static console::Dialogue dialogue(console.text, [console] { QuitGraphics(graph, console.text); });
  static Explorer explorer{dialogue, graph, state, arrays, program};
  Explore(explorer);
}

}  // namespace cirvel::explorer
