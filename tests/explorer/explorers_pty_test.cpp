// Cirvel4 and Cirvel5 on a pseudo-terminal, drawing with the terminal's
// characters, read back through a terminal emulator as a user would see
// them.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "josephus/cycle_walk.h"
#include "josephus/linked_circle.h"
#include "tests/support/answer_pause.h"
#include "tests/support/pty_screen.h"

namespace cirvel::test {
namespace {

constexpr int Rows = 25, Columns = 80;

class ExplorerOnTerminal : public ::testing::TestWithParam<const char*> {
 protected:
  // No desktop to open a window on, so detection picks the terminal.
  ExplorerOnTerminal()
      : screen({CIRVEL_BINARY_DIR "/bin/" + std::string(GetParam())}, Rows, Columns,
               {"DISPLAY=", "WAYLAND_DISPLAY=", "LC_ALL=C.UTF-8"}) {}

  int RowWith(const std::string& text) const { return screen.RowWith(text); }
  // Through the set-up dialogue to the picture of (n, m, f).
  void StartPicture(const std::string& n, const std::string& m, const std::string& f) {
    ASSERT_TRUE(screen.WaitForText("Device, Mode, MaxX, MaxY = ")) << screen.ScreenText();
    ASSERT_TRUE(AnswerPause(screen, "Input n, the total number of objects")) << screen.ScreenText();
    screen.Send(n + "\r");
    ASSERT_TRUE(screen.WaitForText("Input m, positions to move for each choice"));
    screen.Send(m + "\r");
    ASSERT_TRUE(screen.WaitForText("Input f, object number to select first"));
    screen.Send(f + "\r");
    ASSERT_TRUE(screen.WaitForText("n = " + n + ", m = " + m + ",")) << screen.ScreenText();
  }

  PtyScreen screen;
};

TEST_P(ExplorerOnTerminal, ShowsTheDialogueThePictureAndFollowsTheKeys) {
  const bool orbits = std::string(GetParam()) == "Cirvel5";
  ASSERT_TRUE(screen.WaitForText(orbits ? "Cirvel5 - Graphical Orbits in Josephus permutations"
                                        : "Cirvel4 - Graphical Solution of the Josephus Problem"));
  ASSERT_TRUE(screen.WaitForText("Version 1.10, last revised: 1994-04-23, 0600 hours"));
  ASSERT_TRUE(screen.WaitForText("This program uses the mod function to speed up the solution."));
  ASSERT_TRUE(
      screen.WaitForText("Palette.Size: Colors = 16: 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"));
  ASSERT_TRUE(screen.WaitForText("Screen pixel aspect ratio = "));
  EXPECT_FALSE(screen.AlternateScreen()) << "the dialogue runs on the text screen";

  StartPicture("10", "2", "1");
  EXPECT_TRUE(screen.AlternateScreen());
  ASSERT_TRUE(screen.WaitForText("(1)(6, 7, 4, 10, 8, 9, 5, 3, 2)")) << screen.ScreenText();
  EXPECT_GE(RowWith(orbits ? "Graphical Orbits in Josephus permutations"
                           : "Graphical Solution of the Josephus Problem"),
            0);
  EXPECT_GE(RowWith("1 fixed point"), 0);
  EXPECT_GE(RowWith("# 4 last"), 0);
  EXPECT_GE(RowWith("Permutation in cyclic notation:"), 0);

  screen.Send("\x1b[A");  // Up: m + 1
  ASSERT_TRUE(screen.WaitForText("n = 10, m = 3,")) << screen.ScreenText();

  screen.Send("\x1b[H");  // Home: back to the set-up dialogue
  // The text screen comes back as it was left, prompts and all, until the
  // fresh banner clears it.
  ASSERT_TRUE(screen.WaitUntil([&] {
    return !screen.AlternateScreen() && RowWith("Input n, the total") < 0 &&
           RowWith("Type any key to continue") >= 0;
  })) << screen.ScreenText();
  EXPECT_NE(screen.Row(1).find(orbits ? "Cirvel5 - " : "Cirvel4 - "), std::string::npos)
      << "a fresh banner on a cleared screen:\n"
      << screen.ScreenText();
  StartPicture("5", "2", "1");
  ASSERT_TRUE(screen.WaitForText("(1)(5, 3, 2)(4)")) << screen.ScreenText();

  screen.Send("\x1b");
  EXPECT_EQ(screen.WaitExit(), 0);
  EXPECT_FALSE(screen.AlternateScreen());
  EXPECT_TRUE(screen.CursorVisible());
  EXPECT_TRUE(screen.TerminalCooked());
}

// A resize while the picture waits for a key shows it again at once,
// fitted to the new window.
TEST_P(ExplorerOnTerminal, ResizedWindowShowsThePictureAgainWithoutAKey) {
  StartPicture("10", "2", "1");
  ASSERT_TRUE(screen.WaitForText("(1)(6, 7, 4, 10, 8, 9, 5, 3, 2)")) << screen.ScreenText();
  // The window grows by ten rows: the picture, scaled onto it, reaches
  // them once it is drawn again.
  auto drawn_below = [&] {
    for (int row = Rows; row < Rows + 10; ++row)
      if (!screen.Row(row).empty()) return true;
    return false;
  };
  ASSERT_FALSE(drawn_below());
  screen.Resize(Rows + 10, Columns + 20);
  EXPECT_TRUE(screen.WaitUntil(drawn_below)) << screen.ScreenText();
  EXPECT_TRUE(screen.AlternateScreen());
  screen.Send("\x1b");
  EXPECT_EQ(screen.WaitExit(), 0);
}

// The cyclic notation of (n, m, f) as the picture writes it, for n small
// enough that it fits the bottom line.
std::string CyclicNotation(int n, int m, int f) {
  std::array<std::int16_t, 64> object_at{}, selected_at{};
  josephus::Eliminate(n, m, f, object_at.data(), selected_at.data());
  std::string text;
  josephus::CycleWalk walk(n, selected_at.data());
  for (int x = walk.Next(); x != 0; x = walk.Next()) {
    if (walk.StartsCycle()) text += "(";
    text += std::to_string(x);
    text += walk.EndsCycle() ? ")" : ", ";
  }
  return text;
}

// Every cell as a user sees it: the character and both colours.
std::vector<std::string> Cells(const PtyScreen& screen) {
  std::vector<std::string> rows;
  for (int row = 0; row < screen.Rows(); ++row) {
    std::string cells;
    for (int column = 0; column < screen.Columns(); ++column) {
      const PtyScreen::Cell cell = screen.CellAt(row, column);
      cells += cell.text + char('a' + cell.foreground + 1) + char('a' + cell.background + 1);
    }
    rows.push_back(cells);
  }
  return rows;
}

// The rows where two screens differ, both ways, for a failure's message.
std::string Differences(const PtyScreen& a, const PtyScreen& b) {
  std::string text;
  const std::vector<std::string> cells_a = Cells(a), cells_b = Cells(b);
  if (cells_a.size() != cells_b.size()) return "the screens have different sizes\n";
  for (std::size_t row = 0; row < cells_a.size(); ++row) {
    if (cells_a[row] == cells_b[row]) continue;
    text += "row " + std::to_string(row) + ":\n  " + a.Row(static_cast<int>(row)) + "\n  " +
            b.Row(static_cast<int>(row)) + "\n";
  }
  return text;
}

// Feeds both programs' output to their screens until the screens are
// equal cell for cell: a frame may still be arriving on either.
bool WaitUntilEqual(PtyScreen& a, PtyScreen& b) {
  const auto equal = [&] { return Cells(a) == Cells(b); };
  for (int turn = 0; turn < 200; ++turn)
    if (a.WaitUntil(equal, 50) || b.WaitUntil(equal, 50)) return true;
  return false;
}

struct WindowChange {
  const char* name;
  int rows, columns;          // at start
  int new_rows, new_columns;  // after the resize
  bool at_prompt = false;     // resized at the prompt for n, before any picture
  friend void PrintTo(const WindowChange& c, std::ostream* os) { *os << c.name; }
};

class ExplorerResized : public ::testing::TestWithParam<std::tuple<const char*, WindowChange>> {
 protected:
  PtyScreen Start(int rows, int columns) {
    return PtyScreen({CIRVEL_BINARY_DIR "/bin/" + std::string(std::get<0>(GetParam()))}, rows,
                     columns, {"DISPLAY=", "WAYLAND_DISPLAY="});
  }
  // Through the set-up dialogue until the picture of (n, 2, 1) is complete;
  // `at_prompt` runs at the prompt for n.
  static void ShowPicture(PtyScreen& screen, int n, const std::function<void()>& at_prompt = {}) {
    ASSERT_TRUE(AnswerPause(screen, "Input n, the total number of objects")) << screen.ScreenText();
    if (at_prompt) at_prompt();
    screen.Send(std::to_string(n) + "\r2\r1\r");
    ASSERT_TRUE(screen.WaitForText(CyclicNotation(n, 2, 1))) << screen.ScreenText();
  }
};

// A picture drawn again after the window changed its size is, cell for
// cell, the one a program started at the new size draws; and so is every
// picture after it.
TEST_P(ExplorerResized, EqualsTheScreenOfAProgramStartedAtTheNewSize) {
  const WindowChange change = std::get<1>(GetParam());
  constexpr int N = 20;
  PtyScreen fresh = Start(change.new_rows, change.new_columns);
  ShowPicture(fresh, N);
  PtyScreen resized = Start(change.rows, change.columns);
  const auto resize = [&] { resized.Resize(change.new_rows, change.new_columns); };
  ShowPicture(resized, N, change.at_prompt ? resize : std::function<void()>());
  if (!change.at_prompt) resize();
  EXPECT_TRUE(WaitUntilEqual(resized, fresh))
      << "after the resize, against a program started at that size:\n"
      << Differences(resized, fresh);

  for (PtyScreen* screen : {&fresh, &resized}) {
    screen->Send(Up);
    ASSERT_TRUE(screen->WaitForText(CyclicNotation(N, 3, 1))) << screen->ScreenText();
  }
  EXPECT_TRUE(WaitUntilEqual(resized, fresh))
      << "after a key, against a program started at that size:\n"
      << Differences(resized, fresh);
  for (PtyScreen* screen : {&fresh, &resized}) {
    screen->Send("\x1b");
    EXPECT_EQ(screen->WaitExit(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ExplorerResized,
    ::testing::Combine(::testing::Values("Cirvel4", "Cirvel5"),
                       ::testing::Values(WindowChange{"Grown", 30, 100, 50, 160},
                                         WindowChange{"Shrunk", 50, 160, 30, 100},
                                         WindowChange{"GrownAtThePrompt", 30, 100, 50, 160, true})),
    [](const auto& param_info) {
      return std::string(std::get<0>(param_info.param)) + std::get<1>(param_info.param).name;
    });

// The query of a cell's size, and a terminal's answer to it: cells of 8 x 16
// pixels. A terminal that answers it is asked again after every resize.
const std::string CellQuery = "\x1b[16t\x1b[c";
const std::string CellAnswer = "\x1b[6;16;8t\x1b[?62c";

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// Sizes set in quick succession, the last while the picture is being drawn
// again for one before it: once the burst is over, the screen is the one a
// program started at the last size shows.
class ExplorerResizedInABurst : public ::testing::TestWithParam<const char*> {
 protected:
  PtyScreen Start(int rows, int columns) {
    return PtyScreen({CIRVEL_BINARY_DIR "/bin/" + std::string(GetParam())}, rows, columns,
                     {"DISPLAY=", "WAYLAND_DISPLAY="});
  }
  // The output waits unread until the test looks at the screen: the
  // answer is in place before the query comes. The picture of 15000 objects
  // takes long enough to draw that its key checks look at the terminal.
  static void ShowPicture(PtyScreen& screen) {
    screen.AnswerQuery(CellQuery, {CellAnswer});
    ASSERT_TRUE(AnswerPause(screen, "Input n, the total number of objects")) << screen.ScreenText();
    screen.Send("15000\r2\r1\r");
    ASSERT_TRUE(screen.WaitUntil([&] {
      return screen.RowWith("n = 15000, m = 2,") >= 0 &&
             screen.RowWith("Permutation in cyclic notation:") >= 0;
    })) << screen.ScreenText();
  }
};

TEST_P(ExplorerResizedInABurst, LastSizeIsDrawnOnceTheBurstIsOver) {
  constexpr int FinalRows = 60, FinalColumns = 200;
  PtyScreen fresh = Start(FinalRows, FinalColumns);
  ShowPicture(fresh);
  PtyScreen resized = Start(50, 160);
  ShowPicture(resized);
  const std::size_t asked = Occurrences(resized.Output(), CellQuery);
  ASSERT_EQ(asked, 1u) << "measured once at the start";
  // The picture is drawn again for the first size once the terminal has
  // told its cells; the others come while the program waits for that.
  resized.AnswerQuery(CellQuery, {});
  resized.Resize(51, 162);
  ASSERT_TRUE(resized.WaitUntil([&] { return Occurrences(resized.Output(), CellQuery) > asked; }))
      << resized.ScreenText();
  for (int size = 1; size < 10; ++size) resized.Resize(51 + size, 162 + 2 * size);
  resized.Resize(FinalRows, FinalColumns);
  for (int more = 0; more < 4; ++more) resized.AnswerQuery(CellQuery, {CellAnswer});
  resized.SendInPieces({CellAnswer}, 0);
  EXPECT_TRUE(WaitUntilEqual(resized, fresh))
      << "after the burst, against a program started at the last size:\n"
      << Differences(resized, fresh);
  for (PtyScreen* screen : {&fresh, &resized}) {
    screen->Send("\x1b");
    EXPECT_EQ(screen->WaitExit(), 0);
  }
}

// A key typed while the terminal answers the query of a resize, between
// the answer's two sequences, is a key like any other.
TEST_P(ExplorerResizedInABurst, KeyTypedAmongTheAnswerOfAResizeIsApplied) {
  PtyScreen screen = Start(30, 100);
  ShowPicture(screen);
  struct Step {
    const char* key;
    int rows, columns;
    const char* shown;
  };
  for (const Step& step : {Step{"\x1b[C", 32, 104, "f = 2"}, Step{"\x1b[A", 34, 108, "m = 3,"}}) {
    SCOPED_TRACE(step.shown);
    screen.AnswerQuery(CellQuery, {"\x1b[6;16;8t", step.key, "\x1b[?62c"});
    screen.Resize(step.rows, step.columns);
    EXPECT_TRUE(screen.WaitForText(step.shown)) << screen.ScreenText();
  }
  screen.Send("\x1b");
  EXPECT_EQ(screen.WaitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, ExplorerResizedInABurst, ::testing::Values("Cirvel4", "Cirvel5"),
                         [](const auto& param_info) { return std::string(param_info.param); });

// On a small terminal every status line and the cyclic notation stay
// whole and legible: a tick's label gives way where it would land on one,
// and lines that stand one row apart on the screen keep a row each on a
// terminal too small for it.
struct SmallTerminal {
  const char* name;
  int rows, columns;
  int n, m;
  friend void PrintTo(const SmallTerminal& c, std::ostream* os) { *os << c.name; }
};

class ExplorerOnASmallTerminal
    : public ::testing::TestWithParam<std::tuple<const char*, SmallTerminal>> {};

TEST_P(ExplorerOnASmallTerminal, KeepsEveryStatusLineAndTheCyclicNotationWhole) {
  const SmallTerminal terminal = std::get<1>(GetParam());
  PtyScreen screen({CIRVEL_BINARY_DIR "/bin/" + std::string(std::get<0>(GetParam()))},
                   terminal.rows, terminal.columns, {"DISPLAY=", "WAYLAND_DISPLAY="});
  const int n = terminal.n, m = terminal.m;
  std::array<std::int16_t, 1001> object_at{}, selected_at{};
  josephus::Eliminate(n, m, 1, object_at.data(), selected_at.data());
  int fixed = 0;
  for (int k = 1; k <= n; ++k) fixed += object_at[static_cast<std::size_t>(k)] == k;
  const std::string m_text = std::to_string(m);
  const std::vector<std::string> lines = {
      "Type arrow keys to change m and f",
      "PgUp/PgDn to change n",
      "+/- for next",
      "Home to restart",
      "or Esc to quit",
      "n = " + std::to_string(n) + ", m = " + m_text + ",",
      "f = 1",
      std::to_string(fixed) + (fixed == 1 ? " fixed point" : " fixed points"),
      "# " + std::to_string(object_at[static_cast<std::size_t>(n)]) + " last",
      "Permutation in cyclic notation:"};

  ASSERT_TRUE(AnswerPause(screen, "Input n, the total number of objects")) << screen.ScreenText();
  screen.Send(std::to_string(n) + "\r" + m_text + "\r1\r");
  ASSERT_TRUE(screen.WaitForText(lines[5])) << screen.ScreenText();
  // Whole: no character of text written into the line or right after it;
  // dots of the picture may follow.
  const auto whole = [&](const std::string& line) {
    for (int row = 0; row < screen.Rows(); ++row) {
      const std::string shown = screen.Row(row);
      const std::size_t at = shown.find(line);
      if (at == std::string::npos) continue;
      const std::size_t after = at + line.size();
      if (after == shown.size() || shown[after] == ' ' ||
          static_cast<unsigned char>(shown[after]) >= 0x80)
        return true;
    }
    return false;
  };
  ASSERT_TRUE(screen.WaitUntil([&] {
    for (const std::string& line : lines)
      if (!whole(line)) return false;
    return true;
  })) << screen.ScreenText();
  screen.Send("\x1b");
  EXPECT_EQ(screen.WaitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ExplorerOnASmallTerminal,
    ::testing::Combine(::testing::Values("Cirvel4", "Cirvel5"),
                       ::testing::Values(SmallTerminal{"LabelsOnTheStatusLines", 28, 88, 1000, 800},
                                         SmallTerminal{"FewerRowsThanLines", 12, 40, 10, 2})),
    [](const auto& param_info) {
      return std::string(std::get<0>(param_info.param)) + std::get<1>(param_info.param).name;
    });

// Ctrl-Z and fg in a shell: the picture comes back on the alternate screen
// with the cursor hidden and raw mode, drawn in full before any key.
TEST(ExplorerInAShell, ResumedJobShowsThePictureAgainWithoutAKey) {
  PtyScreen shell({"/bin/bash", "--norc", "--noprofile", "--noediting", "-i"}, Rows, Columns,
                  {"PS1=$ ", "DISPLAY=", "WAYLAND_DISPLAY="});
  ASSERT_TRUE(shell.WaitForText("$"));
  shell.Send(CIRVEL_BINARY_DIR "/bin/Cirvel4\r");
  ASSERT_TRUE(shell.WaitForText("Device, Mode, MaxX, MaxY = ")) << shell.ScreenText();
  ASSERT_TRUE(AnswerPause(shell, "Input n, the total number of objects")) << shell.ScreenText();
  shell.Send("10\r2\r1\r");
  const std::string cycles = "(1)(6, 7, 4, 10, 8, 9, 5, 3, 2)";
  ASSERT_TRUE(shell.WaitForText(cycles)) << shell.ScreenText();
  shell.Send("\x1a");
  ASSERT_TRUE(shell.WaitForText("Stopped")) << shell.ScreenText();
  ASSERT_TRUE(shell.WaitUntil([&] {
    return shell.Row(shell.CursorRow()) == "$" && shell.CursorRow() > shell.RowWith("Stopped");
  })) << shell.ScreenText();
  EXPECT_FALSE(shell.AlternateScreen());
  EXPECT_TRUE(shell.CursorVisible());
  EXPECT_TRUE(shell.TerminalCooked());
  shell.Send("fg\r");
  EXPECT_TRUE(shell.WaitUntil([&] {
    return shell.AlternateScreen() && !shell.CursorVisible() && !shell.TerminalCooked() &&
           shell.RowWith(cycles) >= 0 && shell.RowWith("1 fixed point") >= 0;
  })) << shell.ScreenText();
  EXPECT_LT(shell.RowWith("Stopped"), 0) << shell.ScreenText();
  shell.Send("\x1b[A");  // Up: m + 1
  ASSERT_TRUE(shell.WaitForText("n = 10, m = 3,")) << shell.ScreenText();
  shell.Send("\x1b");
  // A prompt below the fg: written after the program ended, not the one fg was typed at.
  ASSERT_TRUE(shell.WaitUntil([&] {
    const int fg = shell.RowWith("$ fg");
    return !shell.AlternateScreen() && fg >= 0 && shell.Row(shell.CursorRow()) == "$" &&
           shell.CursorRow() > fg;
  })) << shell.Diagnosis();
  EXPECT_TRUE(shell.CursorVisible());
  shell.Send("exit\r");
  EXPECT_EQ(shell.WaitExit(), 0);
}

// Ctrl-Z and fg at the set-up dialogue's text: the shell wrote over the
// screen meanwhile, and the line the program waits at, the pause or a
// prompt with what was typed at it, shows again on the cursor's row.
TEST(ExplorerInAShell, ResumedJobAtATextPauseOrPromptShowsItsLineAgain) {
  PtyScreen shell({"/bin/bash", "--norc", "--noprofile", "--noediting", "-i"}, Rows, Columns,
                  {"PS1=$ ", "DISPLAY=", "WAYLAND_DISPLAY="});
  ASSERT_TRUE(shell.WaitForText("$"));
  shell.Send(CIRVEL_BINARY_DIR "/bin/Cirvel4\r");
  ASSERT_TRUE(shell.WaitForText(PausePrompt)) << shell.ScreenText();
  // The last row showing `text`, or -1.
  const auto last_row_with = [&](const std::string& text) {
    for (int row = shell.Rows() - 1; row >= 0; --row)
      if (shell.Row(row).find(text) != std::string::npos) return row;
    return -1;
  };
  // Stopped and brought back: true once the cursor's row below the shell's
  // fg shows `line`, with the cursor `blanks` after its end.
  const auto shows_again = [&](const std::string& line, int blanks) {
    shell.Send("\x1a");
    if (!shell.WaitUntil([&] { return shell.Row(shell.CursorRow()) == "$"; })) return false;
    shell.Send("fg\r");
    return shell.WaitUntil([&] {
      const int row = shell.CursorRow();
      return row > last_row_with("$ fg") && shell.Row(row) == line &&
             shell.CursorColumn() == static_cast<int>(line.size()) + blanks;
    });
  };
  // The pause's text ends in a blank, which a row's text does not show.
  EXPECT_TRUE(shows_again(std::string(PausePrompt), 1)) << shell.ScreenText();
  ASSERT_TRUE(AnswerPause(shell, "Input n, the total number of objects")) << shell.ScreenText();
  const std::string range = "  [1, 15000] (ENTER => 1000): ";
  ASSERT_TRUE(shell.WaitForText(range)) << shell.ScreenText();
  shell.Send("12");
  ASSERT_TRUE(shell.WaitForText(range + "12")) << shell.ScreenText();
  EXPECT_TRUE(shows_again(range + "12", 0)) << shell.ScreenText();
  shell.Send("3\r\r\r");
  ASSERT_TRUE(shell.WaitForText("n = 123, m = 2,")) << shell.ScreenText();
  shell.Send("\x1b");
  ASSERT_TRUE(shell.WaitUntil([&] {
    return !shell.AlternateScreen() && shell.Row(shell.CursorRow()) == "$";
  })) << shell.ScreenText();
  shell.Send("exit\r");
  EXPECT_EQ(shell.WaitExit(), 0);
}

// Through the set-up dialogue to the picture of (n, m, f) = (10, 2, 1).
void ShowPictureOfTen(PtyScreen& screen) {
  ASSERT_TRUE(screen.WaitForText("Device, Mode, MaxX, MaxY = ")) << screen.ScreenText();
  ASSERT_TRUE(AnswerPause(screen, "Input n, the total number of objects")) << screen.ScreenText();
  screen.Send("10\r");
  ASSERT_TRUE(screen.WaitForText("Input m, positions to move for each choice"));
  screen.Send("2\r");
  ASSERT_TRUE(screen.WaitForText("Input f, object number to select first"));
  screen.Send("1\r");
  ASSERT_TRUE(screen.WaitForText("(1)(6, 7, 4, 10, 8, 9, 5, 3, 2)")) << screen.ScreenText();
}

// The locale and NO_COLOR choose what the character device sends: in a
// locale that is not UTF-8 only ASCII, with NO_COLOR not one colour.
TEST(ExplorerConventions, LocaleAndNoColorShapeThePicture) {
  struct Case {
    const char* name;
    std::vector<std::string> environment;
    bool ascii, colours;
    const char* report;
  };
  const Case cases[] = {
      {"ASCII", {"LC_ALL=C"}, true, true, "Device, Mode, MaxX, MaxY = 3 0 79 "},
      {"NO_COLOR",
       {"LC_ALL=C.UTF-8", "NO_COLOR=1"},
       false,
       false,
       "Device, Mode, MaxX, MaxY = 3 0 159 "},
      {"both", {"LC_ALL=C", "NO_COLOR=yes"}, true, false, "Device, Mode, MaxX, MaxY = 3 0 79 "},
  };
  for (const char* program : {"Cirvel4", "Cirvel5"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(program) + ", " + c.name);
      std::vector<std::string> environment = {"DISPLAY=", "WAYLAND_DISPLAY="};
      environment.insert(environment.end(), c.environment.begin(), c.environment.end());
      PtyScreen screen({CIRVEL_BINARY_DIR "/bin/" + std::string(program)}, Rows, Columns,
                       environment);
      ASSERT_TRUE(screen.WaitForText(c.report)) << screen.ScreenText();
      ShowPictureOfTen(screen);
      ASSERT_TRUE(screen.WaitForText("1 fixed point")) << screen.ScreenText();
      int beyond_ascii = 0, coloured = 0, marks = 0;
      for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < Columns; ++column) {
          const PtyScreen::Cell cell = screen.CellAt(row, column);
          beyond_ascii += static_cast<unsigned char>(cell.text[0]) >= 0x80;
          coloured += cell.foreground != -1 || cell.background != -1;
          marks += cell.text == ":" || cell.text == "'" || cell.text == ".";
        }
      EXPECT_EQ(beyond_ascii == 0, c.ascii) << screen.ScreenText();
      EXPECT_EQ(coloured == 0, !c.colours) << screen.ScreenText();
      if (c.ascii) {
        EXPECT_GT(marks, 40) << "the circle's dots\n" << screen.ScreenText();
      }
      screen.Send("\x1b");
      EXPECT_EQ(screen.WaitExit(), 0);
    }
  }
}

// TERM=dumb takes no control sequence: no terminal device opens, and the
// dialogue is the text a pipe gets.
TEST(ExplorerConventions, DumbTerminalOpensNoTerminalDevice) {
  PtyScreen screen({CIRVEL_BINARY_DIR "/bin/Cirvel4"}, Rows, Columns,
                   {"TERM=dumb", "DISPLAY=", "WAYLAND_DISPLAY="});
  ASSERT_TRUE(screen.WaitForText("*** Cannot initialize graphics ***")) << screen.ScreenText();
  ASSERT_TRUE(screen.WaitForText(PausePrompt)) << screen.ScreenText();
  screen.Send("\x1b");
  EXPECT_EQ(screen.WaitExit(), 0);
  EXPECT_EQ(screen.Output().find('\x1b'), std::string::npos) << "no control sequence, no query";
  EXPECT_TRUE(screen.TerminalCooked());
}

// A terminal whose answer to the device attributes query is slow, in
// pieces or garbled: detection still finds its sixel graphics, and none of
// the answer's bytes reaches the dialogue as keys.
struct SlowAnswer {
  const char* name;
  std::vector<std::string> pieces;
  int gap_ms;
  friend void PrintTo(const SlowAnswer& c, std::ostream* os) { *os << c.name; }
};

class ExplorerWithASlowTerminal : public ::testing::TestWithParam<SlowAnswer> {
 protected:
  ExplorerWithASlowTerminal()
      : screen({CIRVEL_BINARY_DIR "/bin/Cirvel4"}, Rows, Columns,
               {"DISPLAY=", "WAYLAND_DISPLAY="}) {}

  // The pause answered, n typed at the first prompt for it: the prompt
  // showed nothing before, and n was taken at once.
  void ExpectTheDialogueInStep() {
    ASSERT_TRUE(AnswerPause(screen, "Input n, the total number of objects")) << screen.ScreenText();
    const std::string range = "  [1, 15000] (ENTER => 1000):";
    ASSERT_TRUE(screen.WaitForText(range)) << screen.ScreenText();
    const int row = screen.RowWith(range);
    EXPECT_EQ(screen.Row(row), range) << "typed into the prompt";
    EXPECT_EQ(screen.Row(row - 1), "Input n, the total number of objects") << screen.ScreenText();
    screen.Send("10\r");
    ASSERT_TRUE(screen.WaitForText("Input = 10")) << screen.ScreenText();
    const int echo = screen.RowWith("Input = 10");
    EXPECT_EQ(screen.Row(echo - 1), range + " 10") << screen.ScreenText();
    EXPECT_EQ(screen.Row(echo - 2), "Input n, the total number of objects") << screen.ScreenText();
  }

  PtyScreen screen;
};

std::vector<std::string> OneBytePieces(const std::string& answer) {
  std::vector<std::string> pieces;
  for (char c : answer) pieces.emplace_back(1, c);
  return pieces;
}

const std::string GarbledAnswer("\x1b[?\xff\x00;4;;;;c", 12);

TEST_P(ExplorerWithASlowTerminal, FindsSixelAndKeepsTheDialogueInStep) {
  screen.AnswerQuery("\x1b[c", GetParam().pieces, GetParam().gap_ms);
  ASSERT_TRUE(screen.WaitForText("Device, Mode, MaxX, MaxY = ")) << screen.ScreenText();
  EXPECT_GE(screen.RowWith("Device, Mode, MaxX, MaxY = 2 0 "), 0) << screen.ScreenText();
  EXPECT_TRUE(screen.QueryTaken("\x1b[c"));
  ExpectTheDialogueInStep();
}

INSTANTIATE_TEST_SUITE_P(Answers, ExplorerWithASlowTerminal,
                         ::testing::Values(SlowAnswer{"InPiecesSixtyMillisecondsApart",
                                                      OneBytePieces("\x1b[?62;4;22c"), 60},
                                           SlowAnswer{"Garbled", {GarbledAnswer}, 0},
                                           SlowAnswer{"GarbledInPieces",
                                                      OneBytePieces(GarbledAnswer), 60}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The answer comes only after detection gave up, at the pause that follows,
// in pieces: the pause waits on for a key, and the prompt stays clean.
TEST_F(ExplorerWithASlowTerminal, AnswerAfterDetectionGaveUpIsDropped) {
  screen.AnswerQuery("\x1b[c", {});
  ASSERT_TRUE(screen.WaitForText("Device, Mode, MaxX, MaxY = 3 ")) << screen.ScreenText();
  ASSERT_TRUE(screen.WaitForText(PausePrompt)) << screen.ScreenText();
  screen.SendInPieces(OneBytePieces(GarbledAnswer), 60);
  ASSERT_TRUE(screen.WaitUntil([&] { return screen.PiecesSent(); }));
  ExpectTheDialogueInStep();
}

// The late answer comes split after its Esc by a slow line, the rest 0.7 s
// behind: the Esc quits nothing, the dialogue goes on in step, and an Esc
// typed in the picture then quits.
TEST_F(ExplorerWithASlowTerminal, LateAnswerSplitAfterItsEscQuitsNothing) {
  screen.AnswerQuery("\x1b[c", {});
  ASSERT_TRUE(screen.WaitForText("Device, Mode, MaxX, MaxY = 3 ")) << screen.ScreenText();
  ASSERT_TRUE(screen.WaitForText(PausePrompt)) << screen.ScreenText();
  screen.SendInPieces({"\x1b", "[?62;4;22c"}, 700);
  ASSERT_TRUE(screen.WaitUntil([&] { return screen.PiecesSent(); }));
  ExpectTheDialogueInStep();
  screen.Send("\r\r");
  ASSERT_TRUE(screen.WaitForText("n = 10, m = 2,")) << screen.ScreenText();
  screen.Send("\x1b");
  EXPECT_EQ(screen.WaitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, ExplorerOnTerminal, ::testing::Values("Cirvel4", "Cirvel5"),
                         [](const auto& param_info) { return std::string(param_info.param); });

}  // namespace
}  // namespace cirvel::test
