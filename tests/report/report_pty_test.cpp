// Cirvel1 and Cirvel2 on a pseudo-terminal, read back through a terminal
// emulator as a user would see them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "tests/support/answer_pause.h"
#include "tests/support/pty_screen.h"

namespace cirvel::test {
namespace {

long Occurrences(const PtyScreen& screen, const std::string& text) {
  long count = 0;
  const std::string& out = screen.Output();
  for (auto at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++count;
  return count;
}

class ReportOnTerminal : public ::testing::TestWithParam<const char*> {
 protected:
  ReportOnTerminal() : screen({CIRVEL_BINARY_DIR "/bin/" + std::string(GetParam())}) {}

  // Past the banner's pause to the first prompt.
  void StartUp() {
    ASSERT_TRUE(AnswerPause(screen, "Input max n for detailed output")) << screen.ScreenText();
  }
  // Types a line and waits for its echo.
  void Answer(const std::string& line) {
    screen.Send(line + "\r");
    ASSERT_TRUE(screen.WaitForText("Input = " + (line.empty() ? std::string() : line)));
  }
  long Occurrences(const std::string& text) const { return test::Occurrences(screen, text); }
  int RowWith(const std::string& text) const { return screen.RowWith(text); }

  PtyScreen screen;
};

TEST_P(ReportOnTerminal, DefaultsGiveOnlyTheSummaryAndMaxDetailIsAskedOnce) {
  StartUp();
  for (int prompt = 0; prompt < 4; ++prompt) screen.Send("\r");
  ASSERT_TRUE(screen.WaitForText("n = 1000,  m = 2,  f = 1:  Object 976 was selected last!"));
  ASSERT_TRUE(screen.WaitForText("There is 1 fixed element:  1."));
  ASSERT_TRUE(screen.WaitForText("Type any key to continue, or Esc to quit ..."));
  EXPECT_EQ(Occurrences("Execution order"), 0);
  // Asked again, the maximum would come before n.
  ASSERT_TRUE(AnswerPause(screen, "Input n, the total number of objects"));
  EXPECT_EQ(Occurrences("Input max n for detailed output"), 1);
  EXPECT_EQ(Occurrences("Input n, the total number of objects"), 2);
}

TEST_P(ReportOnTerminal, SmallNGetsTheDetailedReport) {
  StartUp();
  Answer("");
  Answer("10");
  Answer("2");
  Answer("1");
  ASSERT_TRUE(screen.WaitForText("(1)(6, 7, 4, 10, 8, 9, 5, 3, 2)"));
  ASSERT_TRUE(screen.WaitForText("Type any key to continue, or Esc to quit ..."));
  const int tables = RowWith("Execution order, when object i was selected:");
  ASSERT_GE(tables, 0);
  EXPECT_EQ(screen.Row(tables + 1), "1 6 2 10 3 7 4 9 5 8");
  EXPECT_EQ(screen.Row(tables + 4), "1 3 5 7 9 2 6 10 8 4");
  EXPECT_NE(RowWith("There is 1 fixed element:  1."), -1);
  // The text is yellow on blue.
  const PtyScreen::Cell cell = screen.CellAt(tables, 0);
  EXPECT_EQ(cell.text, "E");
  EXPECT_EQ(cell.foreground, 11);
  EXPECT_EQ(cell.background, 4);
}

TEST_P(ReportOnTerminal, ArrowAtAPauseContinuesWithoutTypingIntoThePrompt) {
  StartUp();
  Answer("");
  Answer("3");
  Answer("");
  Answer("");
  ASSERT_TRUE(screen.WaitForText("There is 1 fixed element:  1."));
  ASSERT_TRUE(AnswerPause(screen, "Input n, the total number of objects", Up));
  // A digit typed now shows right after the prompt once whatever the arrow
  // left behind has been taken.
  screen.Send("4");
  int range = -1;
  ASSERT_TRUE(screen.WaitUntil([&] {
    range = RowWith("  [1, 16000] (ENTER => 1000):");
    return range >= 0 && screen.Row(range).back() == '4';
  })) << screen.ScreenText();
  EXPECT_EQ(screen.Row(range), "  [1, 16000] (ENTER => 1000): 4");
  screen.Send("\r");
  ASSERT_TRUE(screen.WaitForText("Input = 4"));
}

TEST_P(ReportOnTerminal, EscAtAPauseEndsWithExitCodeZero) {
  StartUp();
  Answer("");
  Answer("5");
  Answer("");
  Answer("");
  ASSERT_TRUE(screen.WaitForText("Type any key to continue, or Esc to quit ..."));
  screen.Send("\x1b");
  EXPECT_EQ(screen.WaitExit(), 0);
  EXPECT_TRUE(screen.TerminalCooked());
}

INSTANTIATE_TEST_SUITE_P(Programs, ReportOnTerminal, ::testing::Values("Cirvel1", "Cirvel2"),
                         [](const ::testing::TestParamInfo<const char*>& c) {
                           return std::string(c.param);
                         });

// Cells of the screen from row `first` on in a background other than `expected`.
int CellsNotIn(const PtyScreen& screen, int expected, int first = 0, int end = -1) {
  if (end < 0) end = screen.Rows();
  int cells = 0;
  for (int row = first; row < end; ++row)
    for (int column = 0; column < screen.Columns(); ++column)
      cells += screen.CellAt(row, column).background != expected;
  return cells;
}

// GNU screen's terminal type has no background-colour erase: the console
// writes its background where xterm's erasing paints it, so that screen
// shows what xterm shows, blue to the last cell, also after the report
// scrolled; and on the way out no row below the text keeps it.
TEST(Cirvel1OnTerminal, BackgroundShowsAsInXtermWhereErasingDoesNotPaintIt) {
  constexpr int Blue = 4;
  struct Case {
    const char* term;
    bool background_colour_erase;
  };
  for (const Case& c :
       {Case{"xterm-256color", true}, Case{"screen", false}, Case{"screen-256color", false}}) {
    SCOPED_TRACE(c.term);
    PtyScreen screen({CIRVEL_BINARY_DIR "/bin/Cirvel1"}, 25, 80, {std::string("TERM=") + c.term});
    if (!c.background_colour_erase) screen.EraseWithoutBackgroundColour();
    ASSERT_TRUE(screen.WaitForText(PausePrompt)) << screen.ScreenText();
    EXPECT_EQ(CellsNotIn(screen, Blue), 0) << "after the banner";
    ASSERT_TRUE(AnswerPause(screen, "Input max n for detailed output")) << screen.ScreenText();
    screen.Send("\r");
    ASSERT_TRUE(screen.WaitForText("Input = 200")) << screen.ScreenText();
    screen.Send("10\r2\r1\r");
    ASSERT_TRUE(screen.WaitForText("There is 1 fixed element:  1.")) << screen.ScreenText();
    ASSERT_TRUE(screen.WaitForText(PausePrompt)) << screen.ScreenText();
    EXPECT_EQ(CellsNotIn(screen, Blue), 0) << "after the report scrolled\n" << screen.ScreenText();
    screen.Send("\x1b");
    EXPECT_EQ(screen.WaitExit(), 0);
    EXPECT_EQ(CellsNotIn(screen, Blue, 0, screen.CursorRow()), 0) << "the text keeps its colours";
    EXPECT_EQ(CellsNotIn(screen, -1, screen.CursorRow()), 0)
        << "the rows below in the terminal's own";
  }
}

TEST(Cirvel1OnTerminal, LargestReportReachesTheScreenWhole) {
  PtyScreen screen({CIRVEL_BINARY_DIR "/bin/Cirvel1"});
  ASSERT_TRUE(AnswerPause(screen, "Input max n for detailed output"));
  // The identity on 16000 objects: two tables, 16000 cycles and 16000
  // fixed elements, some 400 KB of text.
  screen.Send("16000\r16000\r1\r1\r");
  ASSERT_TRUE(screen.WaitForText("There are 16000 fixed elements:  1, 2, 3, 4, 5, ... .", 20000));
  ASSERT_TRUE(screen.WaitForText("Type any key to continue"));
  const std::string& out = screen.Output();
  EXPECT_NE(out.find("(15998)(15999)(16000)"), std::string::npos);
  const auto table_end = out.find("15998 15999 16000 ");
  ASSERT_NE(table_end, std::string::npos);
  EXPECT_NE(out.find("Order of execution, object # selected on k'th selection:", table_end),
            std::string::npos);
}

TEST(Cirvel2OnTerminal, TraceLinesComeBeforeTheSummary) {
  PtyScreen screen({CIRVEL_BINARY_DIR "/bin/Cirvel2"});
  ASSERT_TRUE(AnswerPause(screen, "Input max n for detailed output"));
  screen.Send("0\r7\r3\r9\r");
  ASSERT_TRUE(screen.WaitForText("There are 0 fixed elements."));
  ASSERT_TRUE(screen.WaitForText("Type any key to continue"));
  std::string expected =
      "k, i = 7 3\nk, i = 6 7\nk, i = 5 4\nk, i = 4 6\nk, i = 3 1\nk, i = 2 5\nk, i = 1 2\n\n"
      "The fixed elements in this Josephus permutation are:\nNone!\n\n"
      "n = 7,  m = 3,  f = 9 => 2:  Object 3 was selected last!\nThere are 0 fixed elements.";
  EXPECT_NE(screen.ScreenText().find(expected), std::string::npos) << screen.ScreenText();
}

}  // namespace
}  // namespace cirvel::test
