// What the terminal console leaves on a pseudo-terminal: the colours the
// environment allows, and the terminal given back on every way out.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/pty_screen.h"

namespace cirvel::terminal {
namespace {

using test::PtyScreen;

constexpr int Blue = 4;           // SGR 44
constexpr int BrightYellow = 11;  // SGR 93

// ---- the terminal's conventions ---------------------------------------------------

// The SGR sequences of the bytes that set a colour (anything but a reset).
std::vector<std::string> ColoursSet(const std::string& bytes) {
  std::vector<std::string> set;
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos;
       at = bytes.find("\x1b[", at + 1)) {
    const std::size_t end = bytes.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || bytes[end] != 'm') continue;
    const std::string parameters = bytes.substr(at + 2, end - at - 2);
    if (parameters.find_first_not_of("0;") != std::string::npos) set.push_back(parameters);
  }
  return set;
}

// NO_COLOR set and not empty (no-color.org): no colour at all, the
// screen in the terminal's own; empty, it asks for nothing.
TEST(TerminalConsoleConventions, NoColorLeavesTheTerminalsOwnColours) {
  struct Case {
    const char* no_color;
    bool colours;
  };
  for (const Case& c : {Case{"NO_COLOR=1", false}, Case{"NO_COLOR=", true}}) {
    SCOPED_TRACE(c.no_color);
    PtyScreen screen({CONSOLE_PROBE}, 25, 80, {c.no_color});
    ASSERT_TRUE(screen.WaitForText("line> ")) << screen.ScreenText();
    screen.Send("progress\r");
    ASSERT_TRUE(screen.WaitForText("again")) << screen.ScreenText();
    for (int row : {0, 3, 24})
      for (int column : {0, 5, 79}) {
        const PtyScreen::Cell cell = screen.CellAt(row, column);
        EXPECT_EQ(cell.background, c.colours ? Blue : -1) << row << "," << column;
        if (row == 0 && column == 0) {
          EXPECT_EQ(cell.foreground, c.colours ? BrightYellow : -1);
        }
      }
    EXPECT_EQ(ColoursSet(screen.Output()).empty(), !c.colours) << screen.Output();
    screen.Send("quit\r");
    EXPECT_EQ(screen.WaitExit(), 0);
    EXPECT_TRUE(screen.PenDefault());
  }
}

// TERM=dumb: the bytes a pipe gets, not one control sequence.
TEST(TerminalConsoleConventions, DumbTerminalGetsWhatAPipeGets) {
  PtyScreen screen({CONSOLE_PROBE}, 25, 80, {"TERM=dumb"});
  ASSERT_TRUE(screen.WaitForText("line> ")) << screen.ScreenText();
  screen.Send("progress\r");
  ASSERT_TRUE(screen.WaitForText("again")) << screen.ScreenText();
  screen.Send("picture\r");
  ASSERT_TRUE(screen.WaitForText("PICTURE")) << screen.ScreenText();
  EXPECT_FALSE(screen.AlternateScreen());
  screen.Send(
      "abx\x7f"
      "c\r");
  ASSERT_TRUE(screen.WaitForText("[abc]")) << screen.ScreenText();
  screen.Send("quit\r");
  EXPECT_EQ(screen.WaitExit(), 0);
  EXPECT_TRUE(screen.TerminalCooked());
  // The pseudo-terminal turns each line end into CR LF.
  std::string piped = screen.Output();
  for (std::size_t at; (at = piped.find("\r\n")) != std::string::npos;) piped.replace(at, 2, "\n");
  EXPECT_EQ(piped,
            "READY\nline> progress\n[progress]\nfirst\ragain\nline> picture\n[picture]\nPICTURE\n"
            "line> abx\b \bc\n[abc]\nline> quit\n[quit]\n");
}

// ---- ways out ----------------------------------------------------------------------

// Every way out leaves the cursor at the start of a fresh line below what
// was written, so that the shell's "Hangup" or prompt covers none of it,
// and the colours reset before it: the rows below in the terminal's own.
TEST(TerminalConsoleWaysOut, CursorOnAFreshLineBelowTheTextAndNoRowInOurColours) {
  struct Way {
    const char* name;
    int signal_number;  // 0: the bytes instead
    const char* bytes;
    int exit_code;
  };
  const Way ways[] = {
      {"Esc", 0, "\x1b", 0},
      {"Ctrl-C", 0, "\x03", 128 + SIGINT},
      {"hang-up", SIGHUP, "", 128 + SIGHUP},
      {"termination", SIGTERM, "", 128 + SIGTERM},
  };
  struct Line {
    const char* command;
    std::vector<std::string> rows;
  };
  const Line lines[] = {
      {"progress-pause", {"n = 990,  m = 9338,  f = 11600"}},
      {"wide-progress-pause", {std::string(50, 'p') + std::string(30, 'q'), std::string(20, 'q')}},
  };
  for (const Line& line : lines) {
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(line.command) + ", " + way.name);
      PtyScreen screen({CONSOLE_PROBE});
      ASSERT_TRUE(screen.WaitForText("line> ")) << screen.ScreenText();
      screen.Send(std::string(line.command) + "\r");
      ASSERT_TRUE(screen.WaitForText(line.rows.back())) << screen.ScreenText();
      const int first = screen.RowWith(line.rows.front());
      ASSERT_TRUE(screen.WaitUntil([&] {
        return screen.CursorRow() == first && screen.CursorColumn() == 0;
      })) << "the cursor back at the line's start";
      if (way.signal_number != 0) {
        screen.Signal(way.signal_number);
      } else {
        screen.Send(way.bytes);
      }
      EXPECT_EQ(screen.WaitExit(), way.exit_code);
      for (std::size_t i = 0; i < line.rows.size(); ++i)
        EXPECT_EQ(screen.Row(first + static_cast<int>(i)), line.rows[i]) << screen.ScreenText();
      const int fresh = first + static_cast<int>(line.rows.size());
      EXPECT_EQ(screen.CursorRow(), fresh) << screen.ScreenText();
      EXPECT_EQ(screen.CursorColumn(), 0);
      EXPECT_TRUE(screen.PenDefault());
      int ours = 0;
      for (int row = fresh; row < screen.Rows(); ++row)
        for (int column = 0; column < screen.Columns(); ++column)
          ours += screen.CellAt(row, column).background != -1;
      EXPECT_EQ(ours, 0) << "cells below the text in our background";
    }
  }
}

TEST(TerminalConsoleScript, EndOfAPipedScriptIsReportedAndFails) {
  PtyScreen screen({"/bin/sh", "-c", std::string("printf 'hello\\r' | ") + CONSOLE_PROBE});
  int code = screen.WaitExit();
  EXPECT_NE(code, 0);
  EXPECT_NE(code, -1);
  EXPECT_NE(screen.ScreenText().find("[hello]"), std::string::npos) << screen.ScreenText();
  EXPECT_NE(screen.ScreenText().find("console input ended"), std::string::npos)
      << screen.ScreenText();
  EXPECT_TRUE(screen.PenDefault());
}

}  // namespace
}  // namespace cirvel::terminal
