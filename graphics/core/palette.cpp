/*
 * Builds the palettes and finds an index's RGB value in two steps: the palette gives a PC colour
 * number, and a fixed table gives that colour's value.
 */
#include "graphics/core/palette.h"

#include <algorithm>

namespace cirvel::graphics::core {

PaletteType DefaultPalette() {
  PaletteType palette;
  palette.size = 16;
  for (int i = 0; i < 16; ++i) palette.colors[i] = static_cast<std::int8_t>(i);
  return palette;
}

PaletteType FourColourPalette() {
  PaletteType palette;
  palette.size = 4;
  const std::int8_t colours[4] = {0, 3, 5, 7};
  std::copy(colours, colours + 4, palette.colors);
  return palette;
}

PaletteType TwoColourPalette() {
  PaletteType palette;
  palette.size = 2;
  palette.colors[1] = 15;
  return palette;
}

std::uint32_t PcColourRgb(int colour) {
  static constexpr std::uint32_t Rgb[16] = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  return Rgb[((colour % 16) + 16) % 16];
}

std::uint32_t IndexRgb(const PaletteType& palette, int index) {
  // An index past the palette's entries is taken as a PC colour itself: with the four-colour
  // palette, index 2 shows colour 5 but index 6 shows colour 6.
  if (index >= 0 && index < palette.size && index < 16) return PcColourRgb(palette.colors[index]);
  return PcColourRgb(index);
}

}  // namespace cirvel::graphics::core
