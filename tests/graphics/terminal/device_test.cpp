// The terminal devices in graphics mode: the alternate screen, and redrawing after a resize.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "console/graphics_hooks.h"
#include "graphics/core/device.h"
#include "graphics/core/device_kinds.h"
#include "graphics/core/raster.h"
#include "graphics/terminal/characters.h"
#include "tests/graphics/encode/frame_decoders.h"
#include "tests/support/graphics_fake_terminal.h"

namespace cirvel::graphics::terminal {
namespace {

TEST(TerminalDevices, GraphicsModeUsesTheAlternateScreenAndRedrawsAfterAResize) {
  test::ConsoleWithTerminal console;
  console.terminal.environment["TERM"] = "xterm-256color";
  std::unique_ptr<core::Device> device =
      OpenTerminalCharacterDevice(console.terminal, 0, core::SymbolKind::Braille);
  ASSERT_NE(device, nullptr);
  // Braille gives two pixels a column and four a row, so 80 x 24 cells make the 160 x 96 picture
  // used below.
  EXPECT_EQ(device->Info().width, 160);
  EXPECT_TRUE(device->Info().text_as_characters);
  device->EnterGraphics();
  EXPECT_NE(console.terminal.written.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(console.terminal.written.find("\x1b[?25l"), std::string::npos);
  core::Framebuffer picture = test::KnownPicture(160, 96);
  core::TextLayer text{80, 24, std::vector<core::TextCell>(80 * 24)};
  // The screen is cleared on entering graphics, before the first frame, so that frame must not
  // clear it again.
  EXPECT_NE(console.terminal.written.find("\x1b[2J"), std::string::npos);
  console.terminal.written.clear();
  device->Present(picture, text);
  // Reaching row 24 shows that the first frame goes down to the last row.
  EXPECT_NE(console.terminal.written.find("\x1b[24;1H"), std::string::npos);
  EXPECT_EQ(console.terminal.written.find("\x1b[2J"), std::string::npos);
  // Only the rows that changed are written again.
  console.terminal.written.clear();
  device->Present(picture, text);
  EXPECT_EQ(console.terminal.written.find(";1H"), std::string::npos);
  // Row 5 / 4 = 1 counts from 0 and the cursor's rows from 1, so this pixel must rewrite row 2 and
  // leave its neighbours 1 and 3 alone.
  picture.Set(100, 5, 15);  // cell row 1
  device->Present(picture, text);
  EXPECT_NE(console.terminal.written.find("\x1b[2;1H"), std::string::npos);
  EXPECT_EQ(console.terminal.written.find("\x1b[1;1H"), std::string::npos);
  EXPECT_EQ(console.terminal.written.find("\x1b[3;1H"), std::string::npos);
  // The size is rows, columns, then pixels. Nothing tells the device of the change: Present has to
  // notice it, clear the screen and write all the way to row 30, although the picture is still the
  // old 160 x 96.
  console.terminal.size = {30, 100, 0, 0};
  console.terminal.written.clear();
  device->Present(picture, text);
  EXPECT_NE(console.terminal.written.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(console.terminal.written.find("\x1b[30;1H"), std::string::npos);
  EXPECT_EQ(device->Info().width, 160);  // the screen's size stays until the next InitGraph
  console.terminal.written.clear();
  device->LeaveGraphics();
  // Leaving undoes both settings made on entering: the alternate screen and the hidden cursor.
  EXPECT_NE(console.terminal.written.find("\x1b[?1049l"), std::string::npos);
  EXPECT_NE(console.terminal.written.find("\x1b[?25h"), std::string::npos);
}

}  // namespace
}  // namespace cirvel::graphics::terminal
