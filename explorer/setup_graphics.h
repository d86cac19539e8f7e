// The explorers' set-up dialogue: introduction, opening the graphics device
// (detected, or by numbers the user types after a failure), measuring the
// screen, the device report and the prompts for n, m and f; and the way
// out of the graphics that ends the program.
#pragma once

namespace cirvel::graphics::core {
class Graph;
}  // namespace cirvel::graphics::core

namespace cirvel::console {
class Console;
}  // namespace cirvel::console

namespace cirvel::explorer {

struct Explorer;
struct GraphicsScreen;

// Banner, problem statement, method line and an empty line.
void ShowIntroduction(Explorer& explorer);

// The screen's measurements in the mode just opened: resolution, aspect
// ratio, palette (at least two entries) and the text line pitch.
void MeasureScreen(graphics::core::Graph& graph, GraphicsScreen& screen);

// Entered on the text screen with the device closed; leaves the screen in
// graphics mode mode_number with the background and drawing colours set
// and n, m and f read.
void SetUpGraphics(Explorer& explorer);

// Leaves the graphics screen and ends the process with exit code 0. With
// the device closed only the exit remains.
[[noreturn]] void QuitGraphics(graphics::core::Graph& graph, console::Console& console);

}  // namespace cirvel::explorer
