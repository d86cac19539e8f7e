// A small program for the graphics devices' terminal tests: it writes a
// line of text, opens the device named on its command line, draws, and
// switches between the picture and the text screen at each key.
#include <cstdint>
#include <cstdlib>

#include "console/console.h"
#include "explorer/setup_graphics.h"
#include "graphics/core/graph.h"
#include "graphics/detection.h"
#include "terminal/terminal_console.h"

int main(int argc, char** argv) {
  using namespace cirvel;
  terminal::TerminalConsole& console = terminal::OpenConsole();
  console.SetBackground(1);
  console.SetForeground(14);
  console.WriteText("text before the picture");
  console.EndLine();
  static graphics::core::Graph graph(console, graphics::RealDevices(console));
  std::int16_t device = static_cast<std::int16_t>(argc > 1 ? std::atoi(argv[1]) : 0);
  std::int16_t mode = static_cast<std::int16_t>(argc > 2 ? std::atoi(argv[2]) : 0);
  graph.InitGraph(device, mode);
  if (device < 0) {
    console.WriteText("no device");
    console.EndLine();
    console.HaltProgram(3);
  }
  graph.SetBkColor(1);
  graph.ClearViewPort();
  graph.SetColor(14);
  graph.MoveTo(0, 0);
  graph.LineTo(graph.GetMaxX(), 0);
  graph.SetColor(15);
  graph.MoveTo(graph.TextWidth("ab"), graph.TextHeight("M") * 3);
  graph.OutText("hello");
  console.NextKey();
  graph.RestoreCrtMode();
  console.WriteText("back in text");
  console.EndLine();
  console.NextKey();
  graph.SetGraphMode();
  graph.SetBkColor(1);
  graph.ClearViewPort();
  graph.SetColor(12);
  graph.MoveTo(0, 0);
  graph.LineTo(graph.GetMaxX(), 0);
  console.NextKey();
  explorer::QuitGraphics(graph, console);
}
