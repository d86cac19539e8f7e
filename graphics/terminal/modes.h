// The terminal devices' modes and sizes: the palette of each mode, the
// pixel device's framebuffer and the character device's cells.
#pragma once

#include <cstdint>

#include "console/graphics_hooks.h"
#include "graphics/core/device.h"
#include "graphics/core/device_kinds.h"

namespace cirvel::graphics::core {
struct PaletteType;
}  // namespace cirvel::graphics::core

namespace cirvel::graphics::terminal {

// Palette of the terminal devices' modes 0..2 (16, 4 and 2 colours); false
// for another mode.
bool TerminalPaletteOfMode(std::int16_t mode, core::PaletteType& palette);

// The most a terminal device takes, whatever the terminal claims: 8192 x
// 8192 pixels, and on the character device the cells a terminal of that
// many pixels holds with cells of 8 x 16. A larger terminal gets a picture
// of that size in its top left corner.
constexpr int MaxDevicePixels = 8192;
constexpr int MaxCharacterColumns = MaxDevicePixels / 8;
constexpr int MaxCharacterRows = MaxDevicePixels / 16;
// Larger cells than this are no terminal's: a size that gives them is
// taken for nonsense.
constexpr int MaxCellPixels = 512;

// The pixels of one character cell; 0 x 0 when not known.
struct CellSize {
  int width = 0, height = 0;
  bool Known() const { return width > 0 && height > 0; }
};

// The framebuffer size of the pixel device on a terminal of that size in
// cells: whole cells, all columns and the rows but the last (an image
// reaching the last row would scroll the screen);
// 640 x 480 when the cell size is not known. No larger than `limit`, the
// largest image the terminal shows (xterm shows none over its limit), and
// clear of its last `rows_free` rows.
struct ImageLimit {
  int width = MaxDevicePixels, height = MaxDevicePixels;
  int rows_free = 1;
};
void PixelDeviceSize(const console::TerminalAccess::Size& size, CellSize cell, int& width,
                     int& height, ImageLimit limit = {});

// The character device's pixels per cell, screen size and xasp on a
// terminal of that size.
struct CharacterGeometry {
  int cell_width = 2, cell_height = 4;  // pixels per character cell
  int width = 0, height = 0;
  std::uint16_t xasp = core::StandardYasp;
};
CharacterGeometry CharacterDeviceGeometry(const console::TerminalAccess::Size& size,
                                          core::SymbolKind symbols);

}  // namespace cirvel::graphics::terminal
