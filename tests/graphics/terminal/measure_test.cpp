// The terminal devices measure the terminal: the cell's shape from what the
// terminal tells, and the screen again, by the same means, after it changed
// its size; the Graph follows with a framebuffer of the new size.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "console/graphics_hooks.h"
#include "graphics/core/device.h"
#include "graphics/core/device_kinds.h"
#include "graphics/core/graph.h"
#include "graphics/terminal/characters.h"
#include "graphics/terminal/pixels.h"
#include "tests/support/graph_inspection.h"
#include "tests/support/graphics_fake_terminal.h"

namespace cirvel::graphics::terminal {
namespace {

// What a terminal tells of its cells, and the character device's pixel
// aspect (xasp against a yasp of 10000) that follows.
struct ShapeCase {
  const char* name;
  console::TerminalAccess::Size size;
  std::map<std::string, std::string> answers;
  std::uint16_t xasp;
  int queries;
  bool silent = false;  // not even the device attributes are answered
  friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
};

class CharacterCellShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(CharacterCellShape, GivesThePixelsTheirShapeAndAsksNoMoreThanNeeded) {
  const ShapeCase& c = GetParam();
  test::FakeTerminal terminal;
  terminal.size = c.size;
  terminal.answers = c.answers;
  if (c.silent) terminal.attributes.clear();
  std::unique_ptr<core::Device> device =
      OpenTerminalCharacterDevice(terminal, 0, core::SymbolKind::Braille);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->Info().xasp, c.xasp);
  EXPECT_EQ(terminal.queries, c.queries);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, CharacterCellShape,
    ::testing::Values(
        // Cells of 10 x 20: braille pixels as tall as wide; no query.
        ShapeCase{"IoctlPixels", {24, 80, 800, 480}, {}, 10000, 0},
        ShapeCase{"CellSizeAnswer", {24, 80, 0, 0}, {{"\x1b[16t", "\x1b[6;23;10t"}}, 8695, 1},
        // VTE: no pixels in the ioctl, no answer to CSI 16 t, but its text
        // area: 1280 x 805 over 128 x 35 cells of 10 x 23.
        ShapeCase{"TextAreaAnswer", {35, 128, 0, 0}, {{"\x1b[14t", "\x1b[4;805;1280t"}}, 8695, 2},
        ShapeCase{"NothingTold", {24, 80, 0, 0}, {}, 10000, 2},
        // A terminal that answers nothing at all is asked once.
        ShapeCase{"NothingAnswered", {24, 80, 0, 0}, {}, 10000, 1, true}),
    [](const ::testing::TestParamInfo<ShapeCase>& tested) {
      return std::string(tested.param.name);
    });

// A resized terminal: the device measures again the way it did at opening,
// and a terminal that told nothing is not asked again.
TEST(TerminalRemeasure, CharacterDeviceTakesTheNewCellsAndKeepsItsWayOfAsking) {
  test::FakeTerminal terminal;
  terminal.size = {35, 128, 0, 0};
  terminal.answers = {{"\x1b[14t", "\x1b[4;805;1280t"}};
  std::unique_ptr<core::Device> device =
      OpenTerminalCharacterDevice(terminal, 0, core::SymbolKind::Braille);
  ASSERT_NE(device, nullptr);
  EXPECT_FALSE(device->Remeasure()) << "nothing changed";

  terminal.size = {50, 160, 0, 0};
  terminal.answers = {{"\x1b[14t", "\x1b[4;1000;1600t"}};  // cells of 10 x 20
  terminal.queries = 0;
  ASSERT_TRUE(device->Remeasure());
  EXPECT_EQ(device->Info().width, 320);
  EXPECT_EQ(device->Info().height, 200);
  EXPECT_EQ(device->Info().xasp, 10000);
  EXPECT_EQ(terminal.queries, 1) << "the text area alone, as at opening";

  test::FakeTerminal silent;
  silent.size = {24, 80, 0, 0};
  std::unique_ptr<core::Device> unanswered =
      OpenTerminalCharacterDevice(silent, 0, core::SymbolKind::Braille);
  silent.size = {30, 100, 0, 0};
  silent.queries = 0;
  ASSERT_TRUE(unanswered->Remeasure());
  EXPECT_EQ(unanswered->Info().width, 200);
  EXPECT_EQ(unanswered->Info().height, 120);
  EXPECT_EQ(silent.queries, 0);
}

TEST(TerminalRemeasure, PixelDeviceAsksForTheCellAgainAndTakesTheNewCells) {
  test::FakeTerminal terminal;
  terminal.size = {24, 80, 0, 0};
  terminal.answers = {{"\x1b[16t", "\x1b[6;20;10t"}};
  std::unique_ptr<core::Device> device =
      OpenTerminalPixelDevice(terminal, 0, core::PixelProtocol::Sixel);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->Info().width, 800);
  EXPECT_EQ(device->Info().height, 440);

  // konsole: larger cells after a font change, and more of them.
  terminal.size = {40, 127, 0, 0};
  terminal.answers = {{"\x1b[16t", "\x1b[6;19;9t"}};
  ASSERT_TRUE(device->Remeasure());
  EXPECT_EQ(device->Info().width, 127 * 9);
  EXPECT_EQ(device->Info().height, 38 * 19);
  EXPECT_FALSE(device->Remeasure());
}

// xterm shows no sixel image larger than its limit, which it tells: the
// screen stays within it, in whole cells. Kitty's images have no such limit.
TEST(TerminalRemeasure, SixelScreenStaysWithinTheLimitTheTerminalTells) {
  test::FakeTerminal terminal;
  terminal.size = {90, 200, 0, 0};
  terminal.answers = {{"\x1b[16t", "\x1b[6;13;6t"}, {"\x1b[?2;4;0S", "\x1b[?2;0;1000;1000S"}};
  std::unique_ptr<core::Device> sixel =
      OpenTerminalPixelDevice(terminal, 0, core::PixelProtocol::Sixel);
  ASSERT_NE(sixel, nullptr);
  EXPECT_EQ(sixel->Info().width, 166 * 6);
  EXPECT_EQ(sixel->Info().height, 76 * 13);
  terminal.size = {100, 220, 0, 0};
  EXPECT_FALSE(sixel->Remeasure()) << "a larger window changes nothing beyond the limit";

  terminal.size = {90, 200, 0, 0};
  std::unique_ptr<core::Device> kitty =
      OpenTerminalPixelDevice(terminal, 0, core::PixelProtocol::Kitty);
  ASSERT_NE(kitty, nullptr);
  EXPECT_EQ(kitty->Info().width, 200 * 6);
  EXPECT_EQ(kitty->Info().height, 89 * 13);
}

// On a large screen the 8-row font grows with the terminal's cells, by the
// whole multiple nearest the cell's height; under 32 pixels it stays as it
// is. The Graph's text measures follow, and so the explorers' line pitch.
struct FontCase {
  int cell_width, cell_height;
  int font;  // the font cell's pixels each way
};

class PixelFontOnLargeCells : public ::testing::TestWithParam<FontCase> {};

TEST_P(PixelFontOnLargeCells, TakesTheWholeMultipleNearestTheCell) {
  const FontCase& c = GetParam();
  for (const core::PixelProtocol protocol :
       {core::PixelProtocol::Sixel, core::PixelProtocol::Kitty, core::PixelProtocol::Iterm2}) {
    test::ConsoleWithTerminal console;
    console.terminal.size = {54, 96, 96 * c.cell_width, 54 * c.cell_height};
    core::Graph graph(console, [&](std::int16_t& device, std::int16_t& mode) {
      device = core::TerminalPixelDevice;
      return OpenTerminalPixelDevice(console.terminal, mode, protocol);
    });
    std::int16_t device = 0, mode = 0;
    graph.InitGraph(device, mode);
    ASSERT_EQ(device, core::TerminalPixelDevice);
    EXPECT_EQ(graph.TextHeight("M"), c.font) << "cells " << c.cell_height;
    EXPECT_EQ(graph.TextWidth("Mm"), 2 * c.font);
  }
}

INSTANTIATE_TEST_SUITE_P(CellHeights, PixelFontOnLargeCells,
                         ::testing::Values(FontCase{10, 20, 8}, FontCase{16, 31, 8},
                                           FontCase{16, 32, 32}, FontCase{18, 36, 32},
                                           FontCase{18, 37, 40}, FontCase{20, 40, 40},
                                           FontCase{24, 52, 48}, FontCase{30, 60, 56}));

// A terminal moved to a 4K screen, or back, takes the font of its new cells
// with the new size.
TEST(TerminalRemeasure, PixelFontFollowsTheCells) {
  test::FakeTerminal terminal;
  terminal.size = {50, 160, 1600, 1000};
  std::unique_ptr<core::Device> device =
      OpenTerminalPixelDevice(terminal, 0, core::PixelProtocol::Kitty);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->Info().char_height, 8);

  terminal.size = {54, 96, 3840, 2160};
  ASSERT_TRUE(device->Remeasure());
  EXPECT_EQ(device->Info().char_width, 40);
  EXPECT_EQ(device->Info().char_height, 40);
  EXPECT_EQ(device->Info().height, 53 * 40);

  terminal.size = {50, 160, 1600, 1000};
  ASSERT_TRUE(device->Remeasure());
  EXPECT_EQ(device->Info().char_height, 8);
}

// The Graph over a terminal device: a lost screen of the same size is only
// shown again; a resized one gets a framebuffer of its size, and the
// program's picture is drawn anew on it before it is presented.
TEST(TerminalRemeasure, GraphTakesTheNewSizeAndHasThePictureDrawnAnew) {
  test::ConsoleWithTerminal console;
  console.terminal.size = {24, 80, 0, 0};
  core::Graph graph(console, [&console](std::int16_t& device, std::int16_t& mode) {
    device = core::TerminalCharacterDevice;
    return OpenTerminalCharacterDevice(console.terminal, mode, core::SymbolKind::Braille);
  });
  int redrawn = 0;
  std::size_t written_at_redraw = 0;
  graph.SetScreenChanged([&] {
    ++redrawn;
    written_at_redraw = console.terminal.written.size();
    graph.ClearViewPort();
    graph.MoveTo(0, 0);
    graph.LineTo(graph.GetMaxX(), graph.GetMaxY());
  });
  std::int16_t device = 0, mode = 0;
  graph.InitGraph(device, mode);
  ASSERT_EQ(graph.GetMaxX(), 159);

  console.LoseScreen();
  EXPECT_EQ(redrawn, 0);

  console.terminal.size = {40, 100, 0, 0};
  console.terminal.written.clear();
  console.LoseScreen();
  EXPECT_EQ(redrawn, 1);
  EXPECT_EQ(graph.GetMaxX(), 199);
  EXPECT_EQ(graph.GetMaxY(), 159);
  EXPECT_EQ(test::PixelAt(graph, 199, 159), 15) << "drawn on the new screen";
  EXPECT_EQ(written_at_redraw, 0u) << "nothing presented before the picture was drawn anew";
  EXPECT_GT(console.terminal.written.size(), 0u);

  // On the text screen the size is taken, and the program draws when it
  // goes back to graphics.
  graph.RestoreCrtMode();
  console.terminal.size = {30, 90, 0, 0};
  console.LoseScreen();
  EXPECT_EQ(redrawn, 1);
  EXPECT_EQ(graph.GetMaxX(), 179);
}

}  // namespace
}  // namespace cirvel::graphics::terminal
