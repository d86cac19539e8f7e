// The terminal devices' modes and sizes: the palette of each mode, the
// pixel device's framebuffer and the character device's cells.
#pragma once

#include <cstdint>

#include "graphics_hooks.h"
#include "device_kinds.h"
#include "graph.h"

namespace cirvel::graph {

// Palette of the terminal devices' modes 0..2 (16, 4 and 2 colours); false
// for another mode.
bool TerminalPaletteOfMode(std::int16_t mode, PaletteType& palette);

// The framebuffer size of the pixel device on a terminal of that size:
// its pixels less one text row (an image reaching the last row would scroll
// the screen), or 640 x 480 when the terminal does not tell its pixels.
void PixelDeviceSize(const TerminalAccess::Size& size, int& width, int& height);

// The character device's pixels per cell, screen size and Xasp on a
// terminal of that size. `line_pitch_rows` is the font's height + 3.
struct CharacterGeometry {
  int cell_width = 2, cell_height = 4;  // pixels per character cell
  int width = 0, height = 0;
  std::uint16_t xasp = StandardYasp;
};
CharacterGeometry CharacterDeviceGeometry(const TerminalAccess::Size& size, SymbolKind symbols);

}  // namespace cirvel::graph
