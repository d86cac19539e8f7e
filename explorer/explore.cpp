#include "explore.h"

#include "explorer_keys.h"
#include "graphics_utility.h"
#include "program_elimination.h"
#include "setup_graphics.h"

namespace cirvel {

std::uint8_t ExploreOnce(Explorer& explorer) {
  ExplorerState& state = explorer.state;
  Console& console = explorer.console();
  std::uint8_t& LastKey = explorer.dialogue.LastKey;

  Eliminate(state.problem, explorer.arrays, ExplorerElimination, explorer.dialogue);
  explorer.program.picture(explorer);
  if (!state.KeyAlreadyRead) LastKey = console.NextKey();
  state.KeyAlreadyRead = false;
  if (LastKey == Key::Extended) LastKey = console.NextKey();
  state.problem = HandleKey(state.problem, LastKey);
  return LastKey;
}

void Explore(Explorer& explorer) {
  for (;;) {
    SetUpGraphics(explorer);
    const GraphicsScreen& screen = explorer.state.screen;
    explorer.state.mapping = FitCircle(screen.MaxX, screen.MaxY, screen.AspectRatio,
                                       screen.CircleMargin);
    std::uint8_t key;
    do {
      key = ExploreOnce(explorer);
    } while (key != ExplorerKey::Esc && key != ExplorerKey::Home);
    explorer.graph.RestoreCrtMode();
    explorer.graph.CloseGraph();
    if (key == ExplorerKey::Esc) break;
  }
  graph::QuitGraphics(explorer.graph, explorer.console());
}

}  // namespace cirvel
