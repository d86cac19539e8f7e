/*
 * Runs the explorers' own path once without a user: the set-up is fed its answers as keys, then
 * come the mapping, the elimination and the program's picture routine. That order matters, since
 * the picture reads the mapping and the arrays the earlier steps leave in `state` and `arrays`.
 */
#include "explorer/memory_picture.h"

#include <string>

#include "console/dialogue.h"
#include "console/given_keys_console.h"
#include "explorer/explorer_state.h"
#include "explorer/screen_mapping.h"
#include "explorer/setup_graphics.h"
#include "graphics/core/graph.h"
#include "graphics/core/memory_device.h"
#include "suite/program_elimination.h"

namespace cirvel::graphics::core {
struct DeviceInfo;
}  // namespace cirvel::graphics::core

namespace cirvel::explorer {

graphics::core::Framebuffer DrawOnMemoryDevice(const ExplorerProgram& program,
                                               const graphics::core::DeviceInfo& info, int n, int m,
                                               int f, ExplorerState& state,
                                               josephus::GraphicsPermutation& arrays) {
  console::GivenKeysConsole console;
  graphics::core::Graph graph(console, graphics::core::MemoryDeviceOpener(info));
  console::Dialogue dialogue(console, [&] { console.HaltProgram(0); });
  Explorer explorer{dialogue, graph, state, arrays, program};

  // The numbers are typed as a user would type them, each ended by a carriage return: 41, 3, 1
  // becomes " 41\r3\r1\r".
  console.Give(" " + std::to_string(n) + "\r" + std::to_string(m) + "\r" + std::to_string(f) +
               "\r");
  SetUpGraphics(explorer);
  const GraphicsScreen& screen = state.screen;
  state.mapping = FitCircle(screen.max_x, screen.max_y, screen.aspect_ratio, screen.circle_margin);
  suite::RunElimination(state.problem, arrays, suite::ExplorerElimination, dialogue);
  // The key that ends the picture once it is drawn.
  console.Give("x");
  program.picture(explorer);
  // The framebuffer is returned by value, so it outlives the local graph.
  return graph.Screen();
}

}  // namespace cirvel::explorer
