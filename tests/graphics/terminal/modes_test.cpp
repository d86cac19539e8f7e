// The terminal devices' screens: their sizes from the terminal's cells, and the bound.
#include <gtest/gtest.h>

#include <cstdint>

#include "console/graphics_hooks.h"
#include "graphics/core/device_kinds.h"
#include "graphics/terminal/modes.h"

namespace cirvel::graphics::terminal {
namespace {

// ------------------------------------------------------------ geometry

TEST(TerminalGeometry, CharacterScreenFollowsTheTerminalAndItsCellShape) {
  CharacterGeometry braille = CharacterDeviceGeometry({24, 80, 0, 0}, core::SymbolKind::Braille);
  EXPECT_EQ(braille.width, 160);
  EXPECT_EQ(braille.height, 96);
  EXPECT_EQ(braille.xasp, 10000);  // cells twice as tall as wide
  CharacterGeometry blocks = CharacterDeviceGeometry({50, 100, 0, 0}, core::SymbolKind::HalfBlocks);
  EXPECT_EQ(blocks.width, 100);
  EXPECT_EQ(blocks.height, 100);
  // Cells of 10 x 15 pixels: braille pixels 5 wide and 3.75 tall.
  CharacterGeometry wide = CharacterDeviceGeometry({24, 80, 800, 360}, core::SymbolKind::Braille);
  EXPECT_EQ(wide.xasp, 13333);
}

// Pixels times rows beyond 32 bits: a window of 1920 pixels and 56 rows, and
// larger ones up to the largest a terminal can tell, keep their cells' shape.
TEST(TerminalGeometry, LargeWindowsKeepTheirCellShape) {
  struct Case {
    const char* name;
    console::TerminalAccess::Size size;
    std::uint16_t xasp;
  };
  const Case cases[] = {
      // Cells of 8 x 18 pixels: braille pixels 4 wide and 4.5 tall.
      {"1920 pixels, 56 rows", {56, 240, 1920, 1008}, 8888},
      {"3840 pixels, 120 rows", {120, 480, 3840, 2160}, 8888},
      // Square cells: braille pixels twice as wide as tall.
      {"the largest", {65535, 65535, 65535, 65535}, 20000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CharacterDeviceGeometry(c.size, core::SymbolKind::Braille).xasp, c.xasp);
  }
}

TEST(TerminalGeometry, ATinyTerminalStillGetsRoomForTheMargins) {
  // The font's height is the cell's: 4 rows for braille, so the line pitch is 7.
  CharacterGeometry braille = CharacterDeviceGeometry({5, 20, 0, 0}, core::SymbolKind::Braille);
  EXPECT_GE(braille.height, 8 * 7 + 8);
  EXPECT_GE(braille.width, 8 * 7 + 8);
  CharacterGeometry blocks = CharacterDeviceGeometry({5, 20, 0, 0}, core::SymbolKind::HalfBlocks);
  EXPECT_GE(blocks.height, 8 * 5 + 8);
}

TEST(TerminalGeometry, PixelScreenIsTheTerminalsCellsLessOneRow) {
  int width = 0, height = 0;
  PixelDeviceSize({24, 80, 800, 480}, {10, 20}, width, height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 460);  // 23 rows of 20
  PixelDeviceSize({24, 80, 0, 0}, {}, width, height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
}

TEST(TerminalGeometry, NoTerminalDeviceIsLargerThanTheBound) {
  int width = 0, height = 0;
  PixelDeviceSize({1000, 3000, 0, 0}, {8, 16}, width, height);
  EXPECT_EQ(width, 8192);
  EXPECT_EQ(height, 8192);  // 512 rows of 16
  PixelDeviceSize({1000, 3000, 0, 0}, {7, 15}, width, height);
  EXPECT_EQ(width, 8190);   // whole cells: 1170 of 7
  EXPECT_EQ(height, 8190);  // 546 of 15
  CharacterGeometry braille =
      CharacterDeviceGeometry({10000, 10000, 0, 0}, core::SymbolKind::Braille);
  EXPECT_EQ(braille.width, MaxCharacterColumns * 2);
  EXPECT_EQ(braille.height, MaxCharacterRows * 4);
  CharacterGeometry blocks =
      CharacterDeviceGeometry({10000, 10000, 65535, 65535}, core::SymbolKind::HalfBlocks);
  EXPECT_EQ(blocks.width, MaxCharacterColumns);
  EXPECT_EQ(blocks.height, MaxCharacterRows * 2);
}

}  // namespace
}  // namespace cirvel::graphics::terminal
