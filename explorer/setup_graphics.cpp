/*
 * Opens the graphics device, measures its screen and reads n, m and f, switching between graphics
 * and text mode on the way. SetUpGraphics calls InitGraph until the device number comes back
 * non-negative, and MeasureScreen then fills explorer.state.screen before the text screen returns
 * for the report and the prompts. The colours are set last, once graphics mode is on again, from
 * the palette measured earlier. QuitGraphics undoes the set-up and ends the process.
 */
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

namespace cirvel::explorer {

void MeasureScreen(graphics::core::Graph& graph, GraphicsScreen& screen) {
  screen.max_x = graph.GetMaxX();
  screen.max_y = graph.GetMaxY();
  graph.GetAspectRatio(screen.xasp, screen.yasp);
  // Both figures are converted before dividing, because an integer quotient would lose the
  // fraction: yasp 10000 over xasp 8000 must give 1.25, not 1.
  screen.aspect_ratio = static_cast<double>(screen.yasp) / static_cast<double>(screen.xasp);
  graph.GetPalette(screen.palette);
  // Colours are folded modulo the size, so fewer than two entries would
  // leave nothing to draw with but the background.
  if (screen.palette.size < 2) screen.palette.size = 2;
  screen.char_height = static_cast<std::int16_t>(graph.TextHeight("M"));
  screen.line_pitch = static_cast<std::int16_t>(screen.char_height + 3);
  // Four text lines are a height in rows, while the margin is kept in pixel widths, hence the
  // aspect factor. With char_height 8 the pitch is 11, and an aspect ratio of 2 makes the margin
  // 88 columns, which FitCircle divides back to 44 rows.
  screen.circle_margin = 4 * screen.line_pitch * screen.aspect_ratio;
}

namespace {

void WriteDeviceReport(console::Console& console, const GraphicsScreen& screen) {
  console.WriteText("Device, Mode, MaxX, MaxY = ");
  console.WriteNumber(screen.device_number);
  console.WriteChar(' ');
  console.WriteNumber(screen.mode_number);
  console.WriteChar(' ');
  console.WriteNumber(screen.max_x);
  console.WriteChar(' ');
  console.WriteNumber(screen.max_y);
  console.EndLine();

  console.WriteText("Palette.Size: Colors = ");
  console.WriteNumber(screen.palette.size);
  console.WriteChar(':');
  // The record holds 16 entries; a larger size cannot list more.
  const int listed = std::min<int>(screen.palette.size, 16);
  for (int i = 0; i < listed; ++i) {
    console.WriteChar(' ');
    console.WriteNumber(screen.palette.colors[i]);
  }
  console.EndLine();

  console.WriteText("Screen pixel aspect ratio = ");
  console.WriteReal(screen.aspect_ratio, 0, 9);
  console.EndLine();
  console.EndLine();
}

}  // namespace

void ShowIntroduction(Explorer& explorer) {
  explorer.dialogue.ShowStartUp(explorer.program.title, suite::Texts::ModMethod);
}

void SetUpGraphics(Explorer& explorer) {
  console::Dialogue& dialogue = explorer.dialogue;
  console::Console& console = explorer.console();
  graphics::core::Graph& graph = explorer.graph;
  GraphicsScreen& screen = explorer.state.screen;
  josephus::Problem& problem = explorer.state.problem;

  ShowIntroduction(explorer);
  screen.device_number = 0;
  screen.mode_number = 0;
  graph.InitGraph(screen.device_number, screen.mode_number);
  // A negative device number is the sign of failure, so each pass must replace it before trying
  // again.
  while (screen.device_number < 0) {
    console.WriteText(Texts::CannotInitialize);
    console.EndLine();
    dialogue.PauseOrQuit();
    // Clears the mode of the failed attempt. Device 0 asks for detection and skips the mode
    // prompt, so an earlier mode number would otherwise be passed along with it.
    screen.mode_number = 0;
    screen.device_number = dialogue.InputInteger(Texts::PromptDevice, 0, 10, 0);
    if (screen.device_number != 0)
      screen.mode_number = dialogue.InputInteger(Texts::PromptMode, 0, 5, 0);
    graph.InitGraph(screen.device_number, screen.mode_number);
  }

  MeasureScreen(graph, screen);
  graph.RestoreCrtMode();
  ShowIntroduction(explorer);
  WriteDeviceReport(console, screen);
  dialogue.PauseOrQuit();

  problem.n =
      dialogue.InputInteger(suite::Texts::PromptN, 1, josephus::GraphicsPermutation::N, 1000);
  problem.m = dialogue.InputInteger(suite::Texts::PromptM, 1, josephus::MaxM, 2);
  // The upper bound is the n just read, so this prompt has to follow that one: with n = 10, f may
  // be 1 to 10.
  problem.f = dialogue.InputInteger(suite::Texts::PromptF, 1, problem.n, 1);

  graph.SetGraphMode();
  // A palette of 8 entries or fewer keeps the background it has.
  if (screen.palette.size > 8) graph.SetBkColor(1);
  explorer::SetDrawColour(graph, screen.palette, 14);
}

void QuitGraphics(graphics::core::Graph& graph, console::Console& console) {
  graph.RestoreCrtMode();
  graph.CloseGraph();
  console.HaltProgram(0);
  // Not reached; the compiler does not take a virtual call's noreturn.
  std::abort();
}

}  // namespace cirvel::explorer
