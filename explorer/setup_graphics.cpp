#include "explorer/setup_graphics.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "console/console.h"
#include "console/dialogue.h"
#include "explorer/drawing_colour.h"
#include "explorer/explorer_state.h"
#include "explorer/explorer_texts.h"
#include "graphics/core/graph.h"
#include "graphics/core/palette.h"
#include "josephus/problem.h"
#include "suite/program_texts.h"

namespace cirvel {

void MeasureScreen(graphics::Graph& graph, GraphicsScreen& screen) {
  screen.MaxX = graph.GetMaxX();
  screen.MaxY = graph.GetMaxY();
  graph.GetAspectRatio(screen.Xasp, screen.Yasp);
  screen.AspectRatio = static_cast<double>(screen.Yasp) / static_cast<double>(screen.Xasp);
  graph.GetPalette(screen.Palette);
  // Colours are folded modulo the size, so fewer than two entries would
  // leave nothing to draw with but the background.
  if (screen.Palette.Size < 2) screen.Palette.Size = 2;
  screen.CharHeight = static_cast<std::int16_t>(graph.TextHeight("M"));
  screen.LinePitch = static_cast<std::int16_t>(screen.CharHeight + 3);
  screen.CircleMargin = 4 * screen.LinePitch * screen.AspectRatio;
}

namespace {

void WriteDeviceReport(Console& console, const GraphicsScreen& screen) {
  console.WriteText("Device, Mode, MaxX, MaxY = ");
  console.WriteNumber(screen.DeviceNumber);
  console.WriteChar(' ');
  console.WriteNumber(screen.ModeNumber);
  console.WriteChar(' ');
  console.WriteNumber(screen.MaxX);
  console.WriteChar(' ');
  console.WriteNumber(screen.MaxY);
  console.EndLine();

  console.WriteText("Palette.Size: Colors = ");
  console.WriteNumber(screen.Palette.Size);
  console.WriteChar(':');
  // The record holds 16 entries; a larger size cannot list more.
  const int listed = std::min<int>(screen.Palette.Size, 16);
  for (int i = 0; i < listed; ++i) {
    console.WriteChar(' ');
    console.WriteNumber(screen.Palette.Colors[i]);
  }
  console.EndLine();

  console.WriteText("Screen pixel aspect ratio = ");
  console.WriteReal(screen.AspectRatio, 0, 9);
  console.EndLine();
  console.EndLine();
}

}  // namespace

void ShowIntroduction(Explorer& explorer) {
  explorer.dialogue.ShowStartUp(explorer.program.title, Texts::ModMethod);
}

void SetUpGraphics(Explorer& explorer) {
  Dialogue& dialogue = explorer.dialogue;
  Console& console = explorer.console();
  graphics::Graph& graph = explorer.graph;
  GraphicsScreen& screen = explorer.state.screen;
  Problem& problem = explorer.state.problem;

  ShowIntroduction(explorer);
  screen.DeviceNumber = 0;
  screen.ModeNumber = 0;
  graph.InitGraph(screen.DeviceNumber, screen.ModeNumber);
  while (screen.DeviceNumber < 0) {
    console.WriteText(Texts::CannotInitialize);
    console.EndLine();
    dialogue.PauseOrQuit();
    screen.ModeNumber = 0;
    screen.DeviceNumber = dialogue.InputInteger(Texts::PromptDevice, 0, 10, 0);
    if (screen.DeviceNumber != 0)
      screen.ModeNumber = dialogue.InputInteger(Texts::PromptMode, 0, 5, 0);
    graph.InitGraph(screen.DeviceNumber, screen.ModeNumber);
  }

  MeasureScreen(graph, screen);
  graph.RestoreCrtMode();
  ShowIntroduction(explorer);
  WriteDeviceReport(console, screen);
  dialogue.PauseOrQuit();

  problem.n = dialogue.InputInteger(Texts::PromptN, 1, GraphicsPermutation::N, 1000);
  problem.m = dialogue.InputInteger(Texts::PromptM, 1, MaxM, 2);
  problem.f = dialogue.InputInteger(Texts::PromptF, 1, problem.n, 1);

  graph.SetGraphMode();
  if (screen.Palette.Size > 8) graph.SetBkColor(1);
  graphics::SetDrawColour(graph, screen.Palette, 14);
}

void QuitGraphics(graphics::Graph& graph, Console& console) {
  graph.RestoreCrtMode();
  graph.CloseGraph();
  console.HaltProgram(0);
  // Not reached; the compiler does not take a virtual call's noreturn.
  std::abort();
}

}  // namespace cirvel
