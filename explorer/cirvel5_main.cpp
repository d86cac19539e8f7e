// Cirvel5: the orbits of one Josephus permutation at a time.
#include "detection.h"
#include "explore.h"
#include "graphics_utility.h"
#include "pictures.h"
#include "terminal_console.h"

namespace {

cirvel::ExplorerState State;
cirvel::GraphicsPermutation Arrays;
// With no redraw routine named, redraw stays null and Explore registers no screen-change callback;
// a new screen size is taken up when ExploreOnce next starts.
constexpr cirvel::ExplorerProgram Program{cirvel::Texts::Cirvel5Title, cirvel::DrawOrbits};

}  // namespace

int main() {
  cirvel::TerminalConsole& console = cirvel::OpenConsole();
  static cirvel::graph::Graph graph(console, cirvel::graph::RealDevices(console));
  // The lambda can use graph without capturing it because graph is static.
  static cirvel::Dialogue dialogue(console,
                                   [&console] { cirvel::graph::QuitGraphics(graph, console); });
  static cirvel::Explorer explorer{dialogue, graph, State, Arrays, Program};
  cirvel::Explore(explorer);
}
