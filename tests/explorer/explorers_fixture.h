// An explorer drawing on the memory device, with keys from a script.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "console/dialogue.h"
#include "explorer/explorer_state.h"
#include "explorer/explorer_texts.h"
#include "explorer/pictures.h"
#include "explorer/screen_mapping.h"
#include "explorer/setup_graphics.h"
#include "graphics/core/graph.h"
#include "josephus/problem.h"
#include "suite/program_elimination.h"
#include "tests/support/graph_inspection.h"
#include "tests/support/memory_devices.h"
#include "tests/support/scripted_console.h"

namespace cirvel::test {

struct ScreenPoint {
  int x, y;
  bool operator==(const ScreenPoint&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ScreenPoint& p) {
  return out << "(" << p.x << ", " << p.y << ")";
}

class ExplorerFixture : public ::testing::Test {
 protected:
  // 640 x 480, square pixels, 16 colours, an 8 x 8 font drawn as pixels.
  ExplorerFixture() : memory(test::MemorySettings{}) {}

  // Runs the set-up dialogue for (n, m, f) after the pause, then fits the
  // circle and eliminates, as the key loop does before a picture.
  void SetUpTriple(int n, int m, int f) {
    console.Script(" " + std::to_string(n) + "\r" + std::to_string(m) + "\r" + std::to_string(f) +
                   "\r");
    explorer::SetUpGraphics(explorer);
    const explorer::GraphicsScreen& screen = state.screen;
    state.mapping =
        explorer::FitCircle(screen.max_x, screen.max_y, screen.aspect_ratio, screen.circle_margin);
    suite::RunElimination(state.problem, *arrays, suite::ExplorerElimination, dialogue);
  }

  // The picture, ended by `key`.
  void Draw(explorer::PictureRoutine picture, std::string_view key = "x") {
    console.Script(key);
    picture(explorer);
  }

  // Object j's point on the screen.
  ScreenPoint Object(int j) const {
    const explorer::PictureGeometry g = Geometry();
    return At(std::sin(j * g.angle_step), std::cos(j * g.angle_step));
  }
  ScreenPoint At(double x, double y) const {
    return {explorer::MapX(state.mapping, x), explorer::MapY(state.mapping, y)};
  }
  explorer::PictureGeometry Geometry() const {
    return explorer::PictureGeometryFor(state.mapping.scale_y, state.screen.line_pitch,
                                        state.problem.n);
  }
  // The world point a fraction t of the way from object a to object b.
  ScreenPoint Between(int a, int b, double t) const {
    const explorer::PictureGeometry g = Geometry();
    const double ax = std::sin(a * g.angle_step), ay = std::cos(a * g.angle_step);
    const double bx = std::sin(b * g.angle_step), by = std::cos(b * g.angle_step);
    return At(ax + t * (bx - ax), ay + t * (by - ay));
  }

  int Pixel(ScreenPoint p) const { return PixelAt(graph, p.x, p.y); }
  // True when `colour` lies within one pixel of p (a thin line passes there).
  bool Near(ScreenPoint p, int colour) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (PixelAt(graph, p.x + dx, p.y + dy) == colour) return true;
    return false;
  }
  // The text written from column x of the text cell row holding row y, on a
  // device that writes characters.
  std::string TextFrom(int x, int y) const {
    std::string text;
    for (int column = x / 8; TextAt(graph, column, y / 8) != 0; ++column)
      text.push_back(TextAt(graph, column, y / 8));
    return text;
  }
  std::string StatusLine(int line) const { return TextFrom(10, line * state.screen.line_pitch); }
  std::string BottomLine() const {
    return TextFrom(10, state.screen.max_y + 3 - state.screen.line_pitch);
  }

  ScriptedConsole console;
  test::MemoryDevices memory;
  graphics::core::Graph graph{console, memory.Opener()};
  console::Dialogue dialogue{console, [this] { explorer::QuitGraphics(graph, console); }};
  explorer::ExplorerState state;
  std::unique_ptr<josephus::GraphicsPermutation> arrays =
      std::make_unique<josephus::GraphicsPermutation>();
  explorer::ExplorerProgram program{explorer::Texts::Cirvel4Title, explorer::DrawSolution,
                                    explorer::RedrawSolution};
  explorer::Explorer explorer{dialogue, graph, state, *arrays, program};
};

}  // namespace cirvel::test
