#include "explorer/explore.h"

#include <cstdint>
#include <optional>

#include "explorer/explorer_keys.h"
#include "explorer/explorer_state.h"
#include "explorer/screen_mapping.h"
#include "explorer/setup_graphics.h"
#include "graphics/core/graph.h"
#include "josephus/problem.h"
#include "suite/program_elimination.h"

namespace cirvel::explorer {

namespace {

void FitScreen(Explorer& explorer) {
  const GraphicsScreen& screen = explorer.state.screen;
  explorer.state.mapping =
      FitCircle(screen.max_x, screen.max_y, screen.aspect_ratio, screen.circle_margin);
}

// A terminal's screen may change its size at any time: the measurements
// and the mapping follow the device, so that every picture equals the one
// a program started at the new size would draw.
void FollowScreen(Explorer& explorer) {
  const GraphicsScreen& screen = explorer.state.screen;
  graphics::core::Graph& graph = explorer.graph;
  std::uint16_t xasp = 0, yasp = 0;
  graph.GetAspectRatio(xasp, yasp);
  if (graph.GetMaxX() == screen.max_x && graph.GetMaxY() == screen.max_y && xasp == screen.xasp &&
      yasp == screen.yasp)
    return;
  MeasureScreen(graph, explorer.state.screen);
  FitScreen(explorer);
}

// The picture the user waits at, drawn again for the screen's new size
// from the permutation it was drawn from.
void RedrawForNewScreen(Explorer& explorer) {
  FollowScreen(explorer);
  explorer.program.redraw(explorer);
}

}  // namespace

console::KeyPress ExploreOnce(Explorer& explorer) {
  ExplorerState& state = explorer.state;

  FollowScreen(explorer);
  suite::RunElimination(state.problem, explorer.arrays, suite::ExplorerElimination,
                        explorer.dialogue);
  const std::optional<console::KeyPress> ending = explorer.program.picture(explorer);
  const console::KeyPress key = ending ? *ending : explorer.console().NextKey();
  state.problem = HandleKey(state.problem, key);
  return key;
}

void Explore(Explorer& explorer) {
  if (explorer.program.redraw != nullptr)
    explorer.graph.SetScreenChanged([&explorer] { RedrawForNewScreen(explorer); });
  for (;;) {
    SetUpGraphics(explorer);
    FitScreen(explorer);
    std::uint8_t code;
    do {
      code = ExploreOnce(explorer).code();
    } while (code != ExplorerKey::Esc && code != ExplorerKey::Home);
    explorer.graph.RestoreCrtMode();
    explorer.graph.CloseGraph();
    if (code == ExplorerKey::Esc) break;
  }
  QuitGraphics(explorer.graph, explorer.console());
}

}  // namespace cirvel::explorer
