#include "graphics/terminal/modes.h"

#include <algorithm>
#include <cstdint>

#include "graphics/core/palette.h"

namespace cirvel::graphics::terminal {

bool TerminalPaletteOfMode(std::int16_t mode, core::PaletteType& palette) {
  switch (mode) {
    case 0: palette = core::DefaultPalette(); return true;
    case 1: palette = core::FourColourPalette(); return true;
    case 2: palette = core::TwoColourPalette(); return true;
    default: return false;
  }
}

void PixelDeviceSize(const console::TerminalAccess::Size& size, CellSize cell, int& width,
                     int& height, ImageLimit limit) {
  limit.width = std::clamp(limit.width, 64, MaxDevicePixels);
  limit.height = std::clamp(limit.height, 48, MaxDevicePixels);
  if (!cell.Known() || size.columns <= 0 || size.rows <= limit.rows_free) {
    width = std::min(640, limit.width);
    height = std::min(480, limit.height);
    return;
  }
  const int columns = std::min(size.columns, limit.width / cell.width);
  const int rows = std::min(size.rows - limit.rows_free, limit.height / cell.height);
  width = columns * cell.width;
  height = rows * cell.height;
  width = std::max(width, 64);
  height = std::max(height, 48);
}

CharacterGeometry CharacterDeviceGeometry(const console::TerminalAccess::Size& size,
                                          core::SymbolKind symbols) {
  CharacterGeometry geometry;
  geometry.cell_width = symbols == core::SymbolKind::Braille ? 2 : 1;
  geometry.cell_height = symbols == core::SymbolKind::Braille ? 4 : 2;
  int columns = std::clamp(size.columns, 1, MaxCharacterColumns);
  int rows = std::clamp(size.rows, 1, MaxCharacterRows);
  // The pictures keep four text lines free above and below the circle, and
  // their ten status lines stand above the two lines of cyclic notation at
  // the bottom; a smaller screen is drawn at the size that holds both
  // apart, and scaled down onto the terminal.
  const int pitch = geometry.cell_height + 3;
  const int smallest = 8 * pitch + 8;
  const int status_rows = 9 * pitch / geometry.cell_height + 1;
  const int below_status = status_rows * geometry.cell_height + 2 * pitch - 2;
  geometry.width = std::max(columns * geometry.cell_width, smallest);
  geometry.height = std::max(rows * geometry.cell_height, std::max(smallest, below_status));
  // A pixel is cell_width / cell_height of a cell, and both kinds split a
  // cell so that the pixel's shape is 2 x (cell width / cell height).
  if (size.pixel_width > 0 && size.pixel_height > 0 && size.columns > 0 && size.rows > 0) {
    // A long has 32 bits on i386, where 1920 pixels over 56 rows already
    // overflow it; the largest window, 65535 pixels and rows, fits in 64.
    const std::int64_t xasp = std::int64_t{2} * core::StandardYasp * size.pixel_width * size.rows /
                              (std::int64_t{size.pixel_height} * size.columns);
    geometry.xasp =
        static_cast<std::uint16_t>(std::clamp(xasp, std::int64_t{1000}, std::int64_t{60000}));
  }
  return geometry;
}

}  // namespace cirvel::graphics::terminal
