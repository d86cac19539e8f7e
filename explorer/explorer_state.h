// What the explorers Cirvel4 and Cirvel5 keep for the whole run, and the
// parts they are made of.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/dialogue.h"
#include "explorer/screen_mapping.h"
#include "graphics/core/palette.h"
#include "josephus/problem.h"

namespace cirvel::graphics::core {
class Graph;
}  // namespace cirvel::graphics::core

namespace cirvel::console {
class Console;
class KeyPress;
}  // namespace cirvel::console

namespace cirvel::explorer {

// The device and the screen as the set-up dialogue found them.
struct GraphicsScreen {
  std::int16_t device_number = 0;  // 0 asks for detection; negative after a failure
  std::int16_t mode_number = 0;
  std::uint16_t max_x = 0, max_y = 0;
  std::uint16_t xasp = 0, yasp = 0;
  double aspect_ratio = 1.0;  // pixel height in pixel widths: yasp / xasp
  graphics::core::PaletteType palette;
  std::int16_t char_height = 0;
  std::int16_t line_pitch = 0;  // row distance of text lines on the picture
  double circle_margin = 0.0;   // four text lines, in pixel widths
};

struct ExplorerState {
  GraphicsScreen screen;
  ScreenMapping mapping;
  josephus::Problem problem;
};

struct Explorer;
// The key that ended the picture; none when a key was already waiting and
// the picture returned at once, leaving that key to be read.
using PictureRoutine = std::optional<console::KeyPress> (*)(Explorer&);
using RedrawRoutine = void (*)(Explorer&);

// What tells Cirvel4 and Cirvel5 apart.
struct ExplorerProgram {
  std::string_view title;
  PictureRoutine picture;
  // The same picture drawn in full without reading a key, for a screen
  // whose measurements changed while the picture waited.
  RedrawRoutine redraw = nullptr;
};

// Everything a routine of the explorers works on, handed around as one.
struct Explorer {
  console::Dialogue& dialogue;
  graphics::core::Graph& graph;
  ExplorerState& state;
  josephus::GraphicsPermutation& arrays;
  const ExplorerProgram& program;

  console::Console& console() { return dialogue.console(); }
};

}  // namespace cirvel::explorer
