// The terminal character device on a pseudo-terminal, read back through a
// terminal emulator: the picture on the alternate screen in exact colours,
// text as the terminal's characters, and the text screen back as it was.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "tests/support/pty_screen.h"

namespace cirvel::test {
namespace {

constexpr int Rows = 20, Columns = 60;
constexpr int AnsiBlue = 4, AnsiBrightYellow = 11, AnsiBrightWhite = 15, AnsiBrightRed = 9;

class CharacterDeviceOnTerminal : public ::testing::Test {
 protected:
  CharacterDeviceOnTerminal()
      : screen({GRAPHICS_PROBE, "3", "3"}, Rows, Columns, {"DISPLAY=", "WAYLAND_DISPLAY="}) {}

  PtyScreen screen;
};

TEST_F(CharacterDeviceOnTerminal, SwitchesBetweenThePictureAndTheTextScreen) {
  ASSERT_TRUE(screen.WaitUntil([&] { return screen.Row(3).find("hello") != std::string::npos; }))
      << screen.Output();
  EXPECT_TRUE(screen.AlternateScreen());
  EXPECT_FALSE(screen.CursorVisible());
  // The top row of braille pixels lit yellow on blue, across the screen.
  for (int column : {0, Columns / 2, Columns - 1}) {
    PtyScreen::Cell cell = screen.CellAt(0, column);
    EXPECT_EQ(cell.text, "\xe2\xa0\x89") << column;  // dots 1 and 4: the cell's top row
    EXPECT_EQ(cell.foreground, AnsiBrightYellow);
    EXPECT_EQ(cell.background, AnsiBlue);
  }
  // Text at (4, 12) in pixels: column 2 of text row 3, in white.
  EXPECT_EQ(screen.Row(3).find("hello"), 2u);
  EXPECT_EQ(screen.CellAt(3, 2).foreground, AnsiBrightWhite);
  EXPECT_EQ(screen.CellAt(3, 2).background, AnsiBlue);

  screen.Send("x");
  ASSERT_TRUE(screen.WaitForText("back in text")) << screen.ScreenText();
  EXPECT_FALSE(screen.AlternateScreen());
  EXPECT_EQ(screen.Row(0), "text before the picture");
  EXPECT_EQ(screen.CellAt(1, 0).foreground, AnsiBrightYellow);  // the console's colours

  screen.Send("x");
  ASSERT_TRUE(screen.WaitUntil([&] {
    return screen.AlternateScreen() && screen.CellAt(0, 0).foreground == AnsiBrightRed;
  })) << screen.ScreenText();

  screen.Send("x");
  EXPECT_EQ(screen.WaitExit(), 0);
  EXPECT_FALSE(screen.AlternateScreen());
  EXPECT_TRUE(screen.CursorVisible());
  EXPECT_EQ(screen.Row(0), "text before the picture");
  EXPECT_EQ(screen.Row(1), "back in text");
  EXPECT_TRUE(screen.TerminalCooked());
}

}  // namespace
}  // namespace cirvel::test
