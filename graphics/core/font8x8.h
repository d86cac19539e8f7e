// The device's bitmap font: 8 x 8 cells for the printable ASCII characters
// 32..126, drawn for this project as rows of '#' (lit) and '.' (dark).
#pragma once

#include <cstdint>

namespace cirvel::graphics::core {

constexpr int GlyphWidth = 8;
constexpr int GlyphHeight = 8;
constexpr int FirstGlyph = 32;
constexpr int LastGlyph = 126;

// Row r of the glyph of `c` as a bit mask, bit 7 the leftmost column; 0 for
// characters outside 32..126, which are drawn as blanks.
std::uint8_t GlyphRow(unsigned char c, int r);

}  // namespace cirvel::graphics::core
