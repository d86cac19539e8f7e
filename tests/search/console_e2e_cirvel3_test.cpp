// Cirvel3 run on a pseudo-terminal, its screen read back through a terminal
// emulator: the start-up screen, the prompts' editing keys, the first
// records of the default search and every way the program ends.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/answer_pause.h"
#include "tests/support/pty_screen.h"

namespace cirvel::search {
namespace {

using test::PtyScreen;

constexpr int Blue = 4;           // SGR 44
constexpr int BrightYellow = 11;  // SGR 93
constexpr int Rows = 60;
const std::string Pause = "Type any key to continue, or Esc to quit ... ";
const std::string RangeOfN = "  [1, 16000] (ENTER => 1000): ";

int LeadingSpaces(const std::string& line) {
  std::size_t first = line.find_first_not_of(' ');
  return first == std::string::npos ? -1 : static_cast<int>(first);
}

class Cirvel3OnScreen : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(screen.WaitForText(Pause)) << screen.ScreenText(); }
  int RowWith(const std::string& text) const { return screen.RowWith(text); }
  void AnswerPause(std::string_view key = test::Down) {
    ASSERT_TRUE(test::AnswerPause(screen, RangeOfN, key)) << "the pause never ended\n"
                                                          << screen.ScreenText();
  }
  // Answers the pause and the prompts: n as given (Enter alone for the
  // default), m and f their defaults.
  void AnswerPauseAndStartAt(const std::string& n) {
    AnswerPause();
    screen.Send(n + "\r");
    ASSERT_TRUE(screen.WaitForText("  [1, 32767] (ENTER => 2): "));
    screen.Send("\r");
    ASSERT_TRUE(screen.WaitForText("  [1, 32767] (ENTER => 1): "));
    screen.Send("\r");
  }
  void AnswerPauseAndTakeDefaults() { AnswerPauseAndStartAt(""); }
  void ExpectTerminalGivenBack() {
    EXPECT_TRUE(screen.TerminalCooked());
    EXPECT_TRUE(screen.CursorVisible());
    EXPECT_TRUE(screen.PenDefault());
  }
  // Two processors: the search runs in parallel, and the sweeps below last
  // long even on a fast machine.
  PtyScreen screen{{CIRVEL3}, Rows, 80, {}, 2};
};

TEST_F(Cirvel3OnScreen, BannerLinesAreCentredOnA78ColumnLine) {
  EXPECT_EQ(screen.Row(0), "");
  EXPECT_EQ(screen.Row(1),
            std::string(14, ' ') + "Cirvel3 - The Flavius Josephus Permutation Problem");
  EXPECT_EQ(screen.Row(2),
            std::string(14, ' ') + "Version 1.10, last revised: 1994-04-23, 0600 hours");
  for (int row = 1; row <= 4; ++row) {
    std::string line = screen.Row(row);
    int length = static_cast<int>(line.size()) - LeadingSpaces(line);
    ASSERT_GT(length, 0) << "banner row " << row << " is empty";
    EXPECT_LE(length, 78);
    EXPECT_EQ(LeadingSpaces(line), (78 - length) / 2) << line;
  }
  EXPECT_EQ(screen.Row(5), "");
}

TEST_F(Cirvel3OnScreen, TextIsYellowOnBlueAndTheClearedScreenBlue) {
  PtyScreen::Cell title = screen.CellAt(1, 14);
  EXPECT_EQ(title.text, "C");
  EXPECT_EQ(title.foreground, BrightYellow);
  EXPECT_EQ(title.background, Blue);
  int pause_row = RowWith("Type any key");
  ASSERT_GE(pause_row, 0);
  EXPECT_EQ(screen.CellAt(pause_row, 0).foreground, BrightYellow);
  for (int row : {0, 5, pause_row + 1, Rows - 1}) {
    for (int column : {0, 40, 79})
      EXPECT_EQ(screen.CellAt(row, column).background, Blue) << row << "," << column;
  }
}

TEST_F(Cirvel3OnScreen, ProblemStatementAndMethodLineFollowTheBanner) {
  EXPECT_EQ(screen.Row(6),
            "    The General Problem: There is an ordered set of n objects arranged in a");
  EXPECT_EQ(screen.Row(15), "    can be larger than n.");
  EXPECT_EQ(screen.Row(16), "");
  EXPECT_EQ(screen.Row(17), "    This program searches for permutations with many fixed elements.");
  EXPECT_EQ(screen.Row(18), "");
  EXPECT_EQ(screen.Row(19), "Type any key to continue, or Esc to quit ...");
}

TEST_F(Cirvel3OnScreen, ArrowKeyAnswersThePauseAndLeavesNothingAtThePrompt) {
  AnswerPause(test::Up);
  // A digit typed now shows right after the prompt once whatever the arrow
  // left behind has been taken.
  screen.Send("7");
  int range_row = -1;
  ASSERT_TRUE(screen.WaitUntil([&] {
    range_row = RowWith("  [1, 16000]");
    return range_row >= 0 && screen.Row(range_row).back() == '7';
  })) << screen.ScreenText();
  EXPECT_EQ(screen.Row(range_row), "  [1, 16000] (ENTER => 1000): 7");
  EXPECT_EQ(screen.Row(range_row - 1), "Input n, the total number of objects");
  EXPECT_EQ(screen.Row(range_row + 1), "");
}

TEST_F(Cirvel3OnScreen, BackspaceAndEscEditThePromptLine) {
  AnswerPause();
  screen.Send("999");
  ASSERT_TRUE(screen.WaitForText(RangeOfN + "999"));
  screen.Send("\x1b");
  EXPECT_TRUE(screen.WaitUntil([&] { return RowWith("999") == -1; })) << screen.ScreenText();
  screen.Send("12x\x7f\r");
  ASSERT_TRUE(screen.WaitForText("Input = 12")) << screen.ScreenText();
  ASSERT_TRUE(screen.WaitForText("  [1, 32767] (ENTER => 2): "));
}

TEST_F(Cirvel3OnScreen, DefaultSearchShowsItsFirstRecords) {
  AnswerPauseAndTakeDefaults();
  // The sweep goes on writing records after these, and on all processors
  // the first of them scroll off the screen within one read of its output:
  // they are looked for in everything that was shown.
  ASSERT_TRUE(screen.WaitForText("f = 104:")) << screen.ScreenText();
  const std::vector<std::string> lines = screen.History();
  const std::string lead = "n = 1000,  m = 2,  f = ";
  auto first = std::find(lines.begin(), lines.end(), lead + "1:  976 last!  1 fixed:  1.");
  ASSERT_NE(first, lines.end()) << screen.ScreenText();
  struct Record {
    int f, fixed;
  };
  const Record records[] = {{1, 1},  {2, 1},  {5, 1},  {6, 1},  {8, 1},  {9, 1},  {11, 1},
                            {13, 1}, {14, 2}, {20, 2}, {29, 2}, {41, 3}, {104, 4}};
  ASSERT_GE(lines.end() - first, static_cast<long>(std::size(records))) << screen.ScreenText();
  auto line = first;
  for (const Record& record : records) {
    const std::string start = lead + std::to_string(record.f) + ":  ";
    EXPECT_EQ(line->rfind(start, 0), 0u) << *line;
    EXPECT_NE(line->find(" last!  " + std::to_string(record.fixed) + " fixed:  "),
              std::string::npos)
        << *line;
    EXPECT_EQ(line->back(), '.') << *line;
    ++line;
  }
  EXPECT_EQ(first[8], lead + "14:  989 last!  2 fixed:  663, 933.");
}

// The largest n keeps the sweep busy for seconds, so that it still runs when
// a test acts; what a test checks after Esc holds wherever the sweep stood,
// even at its end.
const std::string LargestN = "16000";
// Any line of that n, record or progress line: on all cores the first
// records of the n scroll away within one flush of the output.
const std::string LineOfLargestN = "n = 16000,  m = ";

// A progress line names a triple and nothing more; a record has a colon.
bool IsProgressLine(const std::string& line) {
  return line.rfind("n = ", 0) == 0 && line.find(':') == std::string::npos;
}

TEST_F(Cirvel3OnScreen, ProgressLineShowsWhileTheSearchRuns) {
  AnswerPauseAndStartAt(LargestN);
  ASSERT_TRUE(screen.WaitForText(LineOfLargestN)) << screen.ScreenText();
  // The cursor waits at the start of a progress line, to write the next one
  // over it.
  ASSERT_TRUE(screen.WaitUntil([&] {
    return screen.CursorColumn() == 0 && IsProgressLine(screen.Row(screen.CursorRow()));
  })) << screen.ScreenText();
  int progress = screen.CursorRow();
  std::string line = screen.Row(progress);
  EXPECT_EQ(line.rfind("n = 16000,  m = ", 0), 0u) << line;
  // It stands alone on the last row written, below the records.
  ASSERT_GE(progress, 1);
  std::string above = screen.Row(progress - 1);
  ASSERT_FALSE(above.empty()) << screen.ScreenText();
  EXPECT_EQ(above.back(), '.') << "the end of a record\n" << screen.ScreenText();
  for (int row = progress + 1; row < Rows; ++row) EXPECT_EQ(screen.Row(row), "") << row;
}

TEST_F(Cirvel3OnScreen, EscDuringTheSearchEndsWithSuccessAndGivesTheTerminalBack) {
  AnswerPauseAndStartAt(LargestN);
  ASSERT_TRUE(screen.WaitForText(LineOfLargestN)) << screen.ScreenText();
  screen.Send("\x1b");
  EXPECT_EQ(screen.WaitExit(), 0);
  ExpectTerminalGivenBack();
  // Whether Esc came after a record, during a progress line or (on a machine
  // fast enough) at the pause after the search, the last line written stays,
  // in its colours, and the shell's prompt starts on the empty row below it.
  EXPECT_EQ(screen.CursorColumn(), 0);
  ASSERT_GE(screen.CursorRow(), 1) << screen.ScreenText();
  int last = screen.CursorRow() - 1;
  std::string line = screen.Row(last);
  ASSERT_FALSE(line.empty()) << screen.ScreenText();
  EXPECT_TRUE(IsProgressLine(line) || line.back() == '.' || line.rfind(test::PausePrompt, 0) == 0)
      << "neither a progress line, a record's end nor the pause\n"
      << screen.ScreenText();
  EXPECT_NE(screen.ScreenText().find("n = 16000,  m = "), std::string::npos) << screen.ScreenText();
  EXPECT_EQ(screen.Row(screen.CursorRow()), "");
  EXPECT_EQ(screen.CellAt(last, 0).background, Blue);
  EXPECT_EQ(screen.CellAt(last, 0).foreground, BrightYellow);
}

TEST_F(Cirvel3OnScreen, EscAtThePauseEndsWithSuccess) {
  screen.Send("\x1b");
  EXPECT_EQ(screen.WaitExit(), 0);
  ExpectTerminalGivenBack();
  EXPECT_EQ(screen.CursorColumn(), 0) << "the shell's prompt starts on a row of its own";
  EXPECT_EQ(screen.Row(screen.CursorRow() - 1), "Type any key to continue, or Esc to quit ...");
}

TEST_F(Cirvel3OnScreen, CtrlCDuringTheSearchEndsWithFailureAndGivesTheTerminalBack) {
  AnswerPauseAndTakeDefaults();
  ASSERT_TRUE(screen.WaitForText("f = 104:"));
  screen.Send("\x03");
  int code = screen.WaitExit();
  EXPECT_NE(code, 0);
  EXPECT_NE(code, -1);
  ExpectTerminalGivenBack();
}

// A hang-up or a kill while the workers build tables: the signal is taken
// by the thread that owns the terminal, which gives the terminal back and
// ends with the signal.
class Cirvel3Signalled : public Cirvel3OnScreen, public testing::WithParamInterface<int> {};

TEST_P(Cirvel3Signalled, DuringTheSearchGivesTheTerminalBackAndEndsByTheSignal) {
  AnswerPauseAndStartAt(LargestN);
  ASSERT_TRUE(screen.WaitForText(LineOfLargestN)) << screen.ScreenText();
  screen.Signal(GetParam());
  EXPECT_EQ(screen.WaitExit(), 128 + GetParam());
  ExpectTerminalGivenBack();
}

INSTANTIATE_TEST_SUITE_P(Signals, Cirvel3Signalled, testing::Values(SIGHUP, SIGTERM, SIGQUIT),
                         [](const testing::TestParamInfo<int>& signal) {
                           return std::string(sigabbrev_np(signal.param));
                         });

TEST_F(Cirvel3OnScreen, CtrlCAtAPromptEndsWithFailure) {
  AnswerPause();
  screen.Send("\x03");
  int code = screen.WaitExit();
  EXPECT_NE(code, 0);
  EXPECT_NE(code, -1);
  ExpectTerminalGivenBack();
}

// A terminal narrower than the progress line at m >= 1000: each rewrite
// goes back over both rows the line took, so that the progress lines do
// not stack up; only the last one stays.
TEST(Cirvel3OnANarrowTerminal, ProgressLineIsRewrittenOverAllTheRowsItTook) {
  constexpr int Columns = 30;
  PtyScreen screen({CIRVEL3}, 40, Columns, {}, 2);
  ASSERT_TRUE(test::AnswerPause(screen, "Input n, the total number of objects"))
      << screen.ScreenText();
  ASSERT_TRUE(screen.WaitForText("(ENTER => 1000):")) << screen.ScreenText();
  screen.Send("1000\r");
  ASSERT_TRUE(screen.WaitForText("(ENTER => 2):")) << screen.ScreenText();
  screen.Send("1000\r");
  ASSERT_TRUE(screen.WaitForText("(ENTER => 1):")) << screen.ScreenText();
  screen.Send("\r");
  // Past n = 1000, whose m = 1000 to 1002 give lines of two rows.
  ASSERT_TRUE(screen.WaitForText("n = 1001,  m = ")) << screen.ScreenText();
  screen.Send("\x1b");
  EXPECT_EQ(screen.WaitExit(), 0);
  // A record of f = 1000 fills its first row with the triple alone, as a
  // progress line does; its second row begins with the colon.
  const std::vector<std::string> rows = screen.History();
  int progress_lines = 0;
  for (std::size_t i = 0; i + 1 < rows.size(); ++i)
    if (IsProgressLine(rows[i]) && rows[i + 1].rfind(':', 0) != 0) ++progress_lines;
  EXPECT_LE(progress_lines, 1) << screen.ScreenText();
  EXPECT_EQ(screen.CursorColumn(), 0);
  EXPECT_EQ(screen.Row(screen.CursorRow()), "");
}

TEST(Cirvel3Script, EndOfInputEndsWithFailureAndSaysSo) {
  // The script answers the pause and the first prompt, then ends.
  PtyScreen screen({"/bin/sh", "-c", std::string("printf ' 5\\r' | ") + CIRVEL3}, Rows, 80);
  int code = screen.WaitExit();
  EXPECT_NE(code, 0);
  EXPECT_NE(code, -1);
  std::string text = screen.ScreenText();
  EXPECT_NE(text.find("Input = 5"), std::string::npos) << text;
  EXPECT_NE(text.find("console input ended"), std::string::npos) << text;
  EXPECT_TRUE(screen.TerminalCooked());
  EXPECT_TRUE(screen.PenDefault());
}

}  // namespace
}  // namespace cirvel::search
