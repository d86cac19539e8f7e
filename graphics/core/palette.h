// Palettes: which of the 16 standard PC colours each index shows.
#pragma once

#include <cstdint>

namespace cirvel::graphics::core {

struct PaletteType {
  std::uint8_t size = 0;
  std::int8_t colors[16] = {};
};

// The 16 standard PC colours, entry i showing colour i.
PaletteType DefaultPalette();
// Four entries (black, cyan, magenta, light grey) and two (black, white).
PaletteType FourColourPalette();
PaletteType TwoColourPalette();
// 0xRRGGBB of the standard PC colour 0..15 (0 black, 1 blue, ... 14 yellow,
// 15 white); colours outside 0..15 are taken modulo 16.
std::uint32_t PcColourRgb(int colour);
// 0xRRGGBB that a palette index shows.
std::uint32_t IndexRgb(const PaletteType& palette, int index);

// The colours drawing folds into: a device reporting fewer than two
// entries still draws in two, the way the set-up dialogue treats it.
inline int ColourCount(const PaletteType& palette) { return palette.size < 2 ? 2 : palette.size; }
// A colour number folded into the palette's indexes.
inline std::uint8_t FoldColour(int colour, const PaletteType& palette) {
  const int count = ColourCount(palette);
  return static_cast<std::uint8_t>(((colour % count) + count) % count);
}

}  // namespace cirvel::graphics::core
