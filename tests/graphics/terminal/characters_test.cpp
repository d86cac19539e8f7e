// The character device's frames: braille, half blocks, ASCII, text, and a huge terminal.
#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "console/graphics_hooks.h"
#include "graphics/core/device.h"
#include "graphics/core/device_kinds.h"
#include "graphics/core/palette.h"
#include "graphics/core/raster.h"
#include "graphics/terminal/characters.h"
#include "graphics/terminal/modes.h"
#include "tests/graphics/encode/frame_decoders.h"
#include "tests/support/frame_encoding.h"
#include "tests/support/graphics_fake_terminal.h"

namespace cirvel::graphics::terminal {
namespace {

// A braille cell covers 2 x 4 pixels, so 24 x 16 pixels fill 12 x 4 cells exactly and the decoded
// picture can be compared whole.
TEST(TerminalFrames, BrailleCellsDecodeBackToThePicture) {
  core::Framebuffer picture = test::KnownPicture(24, 16);
  core::TextLayer no_text;
  std::string bytes = test::EncodeCharacterFrame(picture, no_text, core::DefaultPalette(),
                                                 core::SymbolKind::Braille, 12, 4);
  EXPECT_EQ(test::DecodeCells(bytes, core::SymbolKind::Braille, 12, 4).pixels.pixels,
            picture.pixels);
  // PC blue is written as ANSI blue (44), never as bright blue.
  EXPECT_NE(bytes.find(";44m"), std::string::npos);
  EXPECT_EQ(bytes.find(";104m"), std::string::npos);
}

// A half-block cell covers one pixel across and two down: 20 x 12 pixels fill 20 x 6 cells.
TEST(TerminalFrames, HalfBlockCellsDecodeBackToThePicture) {
  core::Framebuffer picture = test::KnownPicture(20, 12);
  core::TextLayer no_text;
  std::string bytes = test::EncodeCharacterFrame(picture, no_text, core::DefaultPalette(),
                                                 core::SymbolKind::HalfBlocks, 20, 6);
  EXPECT_EQ(test::DecodeCells(bytes, core::SymbolKind::HalfBlocks, 20, 6).pixels.pixels,
            picture.pixels);
  EXPECT_EQ(bytes.find("\xe2\xa0"), std::string::npos);  // no braille
}

// A locale that shows nothing beyond ASCII gets a dot per pixel in its
// colour, in ASCII and SGR colours only.
TEST(TerminalFrames, AsciiCellsDecodeBackToThePicture) {
  // The 1 and 2 are the pixels of one ASCII cell, 30 x 20 pixels over 30 x 10 cells, so a cell
  // never has to show two colours at once.
  core::Framebuffer picture = test::OneColourPerCell(30, 20, 1, 2);
  std::string bytes = test::EncodeCharacterFrame(picture, core::TextLayer{}, core::DefaultPalette(),
                                                 core::SymbolKind::Ascii, 30, 10);
  EXPECT_EQ(test::DecodeCells(bytes, core::SymbolKind::Ascii, 30, 10).pixels.pixels,
            picture.pixels);
  // The cast matters where char is signed: a byte such as 0xe2 would be negative there and pass
  // the comparison.
  for (char c : bytes) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "beyond ASCII";
}

// Without colours the symbols mark what differs from the background, and
// no colour is sent: the terminal's own show.
TEST(TerminalFrames, WithoutColoursTheCellsMarkWhatDiffersFromTheBackground) {
  for (core::SymbolKind symbols :
       {core::SymbolKind::Braille, core::SymbolKind::HalfBlocks, core::SymbolKind::Ascii}) {
    // The cell's size in pixels. The picture is scaled by it so that each kind of symbol fills the
    // same 12 x 6 cells: 24 x 24 pixels for braille, 12 x 12 for the others.
    const int cw = symbols == core::SymbolKind::Braille ? 2 : 1,
              ch = symbols == core::SymbolKind::Braille ? 4 : 2;
    core::Framebuffer picture = test::KnownPicture(12 * cw, 6 * ch);
    core::TextLayer text{12, 6, std::vector<core::TextCell>(72)};
    // The text cells are row-major, so 13 = 1 * 12 + 1 is row 1, column 1, both counted from 0.
    text.cells[13] = {'n', 14};
    std::string bytes =
        test::EncodeCharacterFrame(picture, text, core::DefaultPalette(), symbols, 12, 6, false);
    // Each sequence is followed to its first H or m: H ends a cursor move, m a colour setting.
    // Finding an m first means that a colour was sent.
    for (std::size_t at = bytes.find("\x1b["); at != std::string::npos;
         at = bytes.find("\x1b[", at + 1))
      EXPECT_EQ(bytes[bytes.find_first_of("Hm", at)], 'H') << "a colour sent";
    test::DecodedCells decoded = test::DecodeCells(bytes, symbols, 12, 6);
    EXPECT_EQ(decoded.text[1][1], 'n');
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x) {
        // For braille this leaves out x 2 to 3 and y 4 to 7, where the letter stands in place of
        // the picture's dots.
        if (x / cw == 1 && y / ch == 1) continue;  // under the text
        // With no colours sent, a decoded pixel says only marked or not, so it is compared with
        // whether the picture's pixel differs from colour 1, the background.
        ASSERT_EQ(decoded.pixels.At(x, y) != 0, picture.At(x, y) != 1) << x << "," << y;
      }
  }
}

TEST(TerminalFrames, TextIsWrittenAsTheTerminalsOwnCharacters) {
  core::Framebuffer picture = test::KnownPicture(24, 16);
  core::TextLayer text{12, 4, std::vector<core::TextCell>(48)};
  const std::string line = "(1)(5, 3)";
  // 24 + 1 is row 2, column 1 of the 12-column layer; the nine characters take columns 1 to 9.
  for (std::size_t i = 0; i < line.size(); ++i) text.cells[24 + 1 + i] = {line[i], 14};
  std::string bytes = test::EncodeCharacterFrame(picture, text, core::DefaultPalette(),
                                                 core::SymbolKind::Braille, 12, 4);
  test::DecodedCells decoded = test::DecodeCells(bytes, core::SymbolKind::Braille, 12, 4);
  // The decoder gives the blank as a NUL. The octal escape ends after three digits, so the 3 is a
  // character of its own, and the explicit length 9 keeps the string from ending at the NUL.
  EXPECT_EQ(decoded.text[2].substr(1, 9), std::string("(1)(5,\0003)", 9));
  // Colour 14 is sent as foreground 93 on the blue background 44, once for the whole line, so the
  // text stays in one piece with its space.
  EXPECT_NE(bytes.find("\x1b[93;44m(1)(5, 3)"), std::string::npos);
}

TEST(TerminalDevices, CharacterDeviceOnAHugeTerminalDrawsWithinTheBound) {
  test::FakeTerminal terminal;
  terminal.size = {10000, 10000, 0, 0};
  std::unique_ptr<core::Device> device =
      OpenTerminalCharacterDevice(terminal, 0, core::SymbolKind::HalfBlocks);
  ASSERT_NE(device, nullptr);
  device->EnterGraphics();
  // Dropping what entering graphics wrote leaves only the frame's own output to search.
  terminal.written.clear();
  // The picture takes the size the device reports, which is already bounded, and not that of the
  // 10000 x 10000 terminal.
  core::Framebuffer picture = test::KnownPicture(device->Info().width, device->Info().height);
  device->Present(picture, core::TextLayer{});
  const std::string last_row = "\x1b[" + std::to_string(MaxCharacterRows) + ";1H";
  const std::string beyond = "\x1b[" + std::to_string(MaxCharacterRows + 1) + ";1H";
  // Cursor rows count from 1, so the last row drawn is MaxCharacterRows itself, and the row after
  // it must not be addressed.
  EXPECT_NE(terminal.written.find(last_row), std::string::npos);
  EXPECT_EQ(terminal.written.find(beyond), std::string::npos);
}

}  // namespace
}  // namespace cirvel::graphics::terminal
