// The terminal console run as a user would see it: a small program on a
// pseudo-terminal, its screen read back through a terminal emulator.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/graphics_hooks.h"
// GoogleTest shows a failed key comparison through PrintTo, found by argument-dependent
// lookup, which include-what-you-use does not count as a use.
#include "terminal/terminal_console.h"
#include "tests/support/key_press_printer.h"  // IWYU pragma: keep
#include "tests/support/pseudo_terminal.h"
#include "tests/support/pty_screen.h"

namespace cirvel {
namespace {

using test::PtyScreen;

constexpr int Blue = 4;           // SGR 44
constexpr int BrightYellow = 11;  // SGR 93

// The probe on a terminal, ready at its first prompt.
class TerminalConsoleOnScreen : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(screen.WaitForText("line> ")) << screen.ScreenText(); }
  void Command(const std::string& line) {
    screen.Send(line + "\r");
    ASSERT_TRUE(screen.WaitForText("[" + line + "]")) << screen.ScreenText();
  }
  void ExpectTerminalGivenBack() {
    EXPECT_TRUE(screen.TerminalCooked());
    EXPECT_TRUE(screen.CursorVisible());
    EXPECT_TRUE(screen.PenDefault());
  }
  PtyScreen screen{{CONSOLE_PROBE}};
};

TEST_F(TerminalConsoleOnScreen, TextIsYellowOnBlueAndTheClearedScreenBlue) {
  PtyScreen::Cell letter = screen.CellAt(0, 0);
  EXPECT_EQ(letter.text, "R");
  EXPECT_EQ(letter.foreground, BrightYellow);
  EXPECT_EQ(letter.background, Blue);
  for (int row : {0, 12, 24}) {
    for (int column : {10, 40, 79}) {
      EXPECT_EQ(screen.CellAt(row, column).background, Blue) << row << "," << column;
    }
  }
}

TEST_F(TerminalConsoleOnScreen, RawModeAndColoursHoldWhileTheProgramRuns) {
  EXPECT_FALSE(screen.TerminalCooked());
  EXPECT_FALSE(screen.PenDefault());
  EXPECT_TRUE(screen.CursorVisible());
}

TEST_F(TerminalConsoleOnScreen, BackspaceAndEscEditTheLine) {
  screen.Send(
      "abx\x7f"
      "c\r");
  ASSERT_TRUE(screen.WaitForText("[abc]")) << screen.ScreenText();
  screen.Send("junk");
  ASSERT_TRUE(screen.WaitForText("line> junk"));
  screen.Send("\x1b");
  EXPECT_TRUE(screen.WaitUntil([&] { return screen.RowWith("junk") < 0; })) << screen.ScreenText();
  screen.Send("ok\r");
  ASSERT_TRUE(screen.WaitForText("[ok]")) << screen.ScreenText();
}

TEST_F(TerminalConsoleOnScreen, BackspaceOverAWrappedLineErasesTheRightCharacter) {
  std::string long_line(90, 'w');
  screen.Send(long_line);
  screen.Send(std::string(20, '\x7f'));
  screen.Send("!\r");
  ASSERT_TRUE(screen.WaitForText("[" + std::string(70, 'w') + "!]")) << screen.ScreenText();
}

TEST_F(TerminalConsoleOnScreen, ArrowKeyAtAPauseLeavesNothingInTheNextLine) {
  Command("pause");
  ASSERT_TRUE(screen.WaitForText("paused"));
  screen.Send("\x1b[A");
  screen.Send("7\r");
  ASSERT_TRUE(screen.WaitForText("[7]")) << screen.ScreenText();
  EXPECT_EQ(screen.ScreenText().find("[H7]"), std::string::npos);
}

TEST_F(TerminalConsoleOnScreen, KeysArriveAsPcKeyCharacters) {
  Command("keys");
  screen.Send("\x1b[B");
  screen.Send("\x1bOP");
  screen.Send("\x1b[3~");
  screen.Send("\x7f");
  screen.Send("\x1b");
  // Only a pause tells a lone Esc from a sequence: the next key waits for it.
  ASSERT_TRUE(screen.WaitForText("0 80 0 59 0 83 8 27 ")) << screen.ScreenText();
  screen.Send("q");
  ASSERT_TRUE(screen.WaitForText("0 80 0 59 0 83 8 27 113")) << screen.ScreenText();
}

TEST_F(TerminalConsoleOnScreen, CtrlCDuringLongOutputEndsWithFailureAndGivesTheTerminalBack) {
  screen.Send("print\r");
  ASSERT_TRUE(screen.WaitForText("1000 "));
  screen.Send("\x03");
  int code = screen.WaitExit();
  EXPECT_NE(code, 0);
  EXPECT_NE(code, -1);
  ExpectTerminalGivenBack();
}

TEST_F(TerminalConsoleOnScreen, CtrlCDuringAPictureGivesTheMainScreenBack) {
  screen.Send("picture\r");
  ASSERT_TRUE(screen.WaitForText("PICTURE"));
  ASSERT_TRUE(screen.AlternateScreen());
  ASSERT_FALSE(screen.CursorVisible());
  screen.Send("\x03");
  EXPECT_NE(screen.WaitExit(), 0);
  ExpectTerminalGivenBack();
  EXPECT_FALSE(screen.AlternateScreen());
  EXPECT_NE(screen.RowWith("[picture]"), -1) << screen.ScreenText();
}

// The probe in its picture's modes on a new terminal, for one way out.
class PictureOnScreen {
 public:
  PictureOnScreen() {
    // Signals that dump a core would leave one in the test's folder.
    rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
  }
  bool Ready() {
    if (!screen.WaitForText("line> ")) return false;
    screen.Send("picture\r");
    return screen.WaitForText("PICTURE") && screen.AlternateScreen() && !screen.CursorVisible();
  }
  // A sanitizer's report after the giving back may scroll the main
  // screen's text away.
  void ExpectGivenBack(bool with_report = false) {
    EXPECT_TRUE(screen.TerminalCooked());
    EXPECT_TRUE(screen.CursorVisible());
    EXPECT_FALSE(screen.AlternateScreen());
    if (with_report) return;
    EXPECT_TRUE(screen.PenDefault());
    EXPECT_NE(screen.RowWith("[picture]"), -1) << screen.ScreenText();
  }
  // Whether a sanitizer reports this signal itself, after our handler.
  static bool SanitizerReports(int signal_number) {
#if defined(CIRVEL_SANITIZED)
    return signal_number == SIGSEGV || signal_number == SIGBUS || signal_number == SIGFPE;
#else
    (void)signal_number;
    return false;
#endif
  }
  PtyScreen screen{{CONSOLE_PROBE}};
};

// Whether a real-time signal reaches this process at all: qemu-user keeps
// the last one for itself, so the programs it runs never get it. Blocked
// and raised, a signal that arrives waits pending. (Not a test for the
// others: qemu-user ends a program that raises SIGSEGV or SIGBUS blocked.)
bool RealTimeSignalArrives(int signal_number) {
  sigset_t only, previous, pending;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  pthread_sigmask(SIG_BLOCK, &only, &previous);
  const bool arrived = ::raise(signal_number) == 0 && sigpending(&pending) == 0 &&
                       sigismember(&pending, signal_number) == 1;
  if (arrived) {
    int taken;
    sigwait(&only, &taken);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return arrived;
}

std::string SignalName(const testing::TestParamInfo<int>& info) {
  if (info.param == SIGRTMIN) return "RTMIN";
  if (info.param == SIGRTMAX) return "RTMAX";
  return sigabbrev_np(info.param);
}

class TerminalConsoleEndingSignal : public testing::TestWithParam<int> {};

TEST_P(TerminalConsoleEndingSignal, GivesTheTerminalBackFirst) {
  const int signal_number = GetParam();
  SCOPED_TRACE(strsignal(signal_number));
  if (signal_number >= SIGRTMIN && !RealTimeSignalArrives(signal_number)) {
    GTEST_SKIP() << strsignal(signal_number)
                 << " never reaches a process here, as under qemu-user, which keeps SIGRTMAX";
  }
  PictureOnScreen picture;
  ASSERT_TRUE(picture.Ready()) << picture.screen.ScreenText();
  picture.screen.Signal(signal_number);
  const bool reported = PictureOnScreen::SanitizerReports(signal_number);
  const int code = picture.screen.WaitExit();
  if (reported) {
    EXPECT_GT(code, 0);
  } else {
    EXPECT_EQ(code, 128 + signal_number);
  }
  picture.ExpectGivenBack(reported);
}

INSTANTIATE_TEST_SUITE_P(EverySignalThatEndsTheProgram, TerminalConsoleEndingSignal,
                         testing::Values(SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2,
                                         SIGALRM, SIGXCPU, SIGXFSZ, SIGABRT, SIGSEGV, SIGBUS,
                                         SIGFPE, SIGILL, SIGVTALRM, SIGPROF, SIGSYS, SIGPWR,
                                         SIGRTMIN, SIGRTMAX),
                         SignalName);

TEST(TerminalConsoleSignals, AFaultGivesTheTerminalBackAndEndsByItsSignal) {
  PictureOnScreen picture;
  ASSERT_TRUE(picture.Ready()) << picture.screen.ScreenText();
  picture.screen.Send("fault\r");
  const int code = picture.screen.WaitExit();
  const bool reported = PictureOnScreen::SanitizerReports(SIGSEGV);
  if (reported) {
    EXPECT_GT(code, 0);
  } else {
    EXPECT_EQ(code, 128 + SIGSEGV);
  }
  picture.ExpectGivenBack(reported);
}

TEST(TerminalConsoleSignals, UncaughtFailuresGiveTheTerminalBackWithOneLineAndFail) {
  struct Case {
    const char* command;
    const char* line;
  };
  const Case cases[] = {
      {"exhaust", "console_probe: out of memory"},
      {"uncaught", "console_probe: stopped by an unexpected failure: nobody catches this"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    PictureOnScreen picture;
    ASSERT_TRUE(picture.Ready()) << picture.screen.ScreenText();
    picture.screen.Send(std::string(c.command) + "\r");
    EXPECT_EQ(picture.screen.WaitExit(), 1);
    picture.ExpectGivenBack();
    int row = picture.screen.RowWith(c.line);
    ASSERT_NE(row, -1) << picture.screen.ScreenText();
    EXPECT_EQ(picture.screen.Row(row), c.line);
    EXPECT_EQ(picture.screen.Row(row + 1), "") << picture.screen.ScreenText();
  }
}

TEST_F(TerminalConsoleOnScreen, EscWhileBusyEndsWithSuccessAndGivesTheTerminalBack) {
  Command("busy");
  screen.Send("\x1b");
  EXPECT_EQ(screen.WaitExit(), 0);
  ExpectTerminalGivenBack();
  // What was written stays in its colours.
  EXPECT_EQ(screen.CellAt(0, 0).background, Blue);
}

TEST_F(TerminalConsoleOnScreen, HaltGivesTheTerminalBack) {
  screen.Send("quit\r");
  EXPECT_EQ(screen.WaitExit(), 0);
  ExpectTerminalGivenBack();
}

TEST_F(TerminalConsoleOnScreen, TerminationAndHangupGiveTheTerminalBack) {
  screen.Signal(SIGTERM);
  EXPECT_EQ(screen.WaitExit(), 128 + SIGTERM);
  ExpectTerminalGivenBack();
}

TEST(TerminalConsoleHangup, HangupGivesTheTerminalBack) {
  PtyScreen screen({CONSOLE_PROBE});
  ASSERT_TRUE(screen.WaitForText("line> "));
  screen.Signal(SIGHUP);
  EXPECT_EQ(screen.WaitExit(), 128 + SIGHUP);
  EXPECT_TRUE(screen.TerminalCooked());
}

TEST_F(TerminalConsoleOnScreen, QueryTakesTheAnswerAndKeepsTypedKeys) {
  Command("query");
  // Typed now, the keys wait unread when the query is sent, and come
  // before its answer.
  ASSERT_TRUE(screen.WaitForText("type ahead")) << screen.ScreenText();
  screen.Send("z\x1b[B");
  ASSERT_TRUE(screen.WaitForText("answer E[?")) << screen.ScreenText();
  // The key and the arrow typed before the answer are still keys.
  ASSERT_TRUE(screen.WaitForText("c then keys 122 0 80")) << screen.ScreenText();
  ASSERT_TRUE(screen.WaitForText("both E[?")) << screen.ScreenText();
  EXPECT_TRUE(screen.WaitForText("cE[0n")) << screen.ScreenText();
}

TEST_F(TerminalConsoleOnScreen, OutputShowsDuringLongWorkThatOnlyPolls) {
  Command("trickle");
  // The work ends only at a key: the text must show before it.
  ASSERT_TRUE(screen.WaitForText("tick")) << screen.ScreenText();
  screen.Send("x");
  EXPECT_TRUE(screen.WaitForText("tick done")) << screen.ScreenText();
}

TEST_F(TerminalConsoleOnScreen, KeysTypedAheadAreSeenByAPoll) {
  screen.Send("poll\rz");
  ASSERT_TRUE(screen.WaitUntil(
      [&] { return screen.RowWith("typed ahead") >= 0 || screen.RowWith("nothing waiting") >= 0; },
      30000))
      << screen.ScreenText();
  EXPECT_NE(screen.RowWith("typed ahead"), -1) << screen.ScreenText();
}

// The probe started from an interactive shell, for job control.
class ProbeInAShell : public testing::Test {
 protected:
  // Starts the probe by `command_line`, which ends in the probe.
  void Start(const std::string& command_line) {
    ASSERT_TRUE(shell.WaitForText("$")) << shell.Diagnosis();
    shell.Send(command_line + "\r");
    ASSERT_TRUE(shell.WaitForText("line> ")) << shell.Diagnosis();
  }
  // The probe waiting for keys, reporting each.
  void StartReadingKeys() {
    Start(CONSOLE_PROBE);
    shell.Send("keys\r");
    ASSERT_TRUE(shell.WaitForText("[keys]")) << shell.Diagnosis();
  }
  // Ctrl-Z, until the shell's prompt below the report shows the stop dealt with.
  void Suspend() {
    shell.Send("\x1a");
    ASSERT_TRUE(shell.WaitForText("Stopped")) << shell.Diagnosis();
    ASSERT_TRUE(PromptBelow("Stopped")) << shell.Diagnosis();
  }
  // Ctrl-Z, bg (the terminal left alone while the job runs in the
  // background), then fg, until the terminal is raw again and the screen
  // shows the fg. The modes are read as they are now, the screen only as far
  // as its output was read: a screen left behind still shows the prompt fg
  // was typed at, which a look for the next prompt would take for it.
  void BackgroundThenForeground() {
    ASSERT_NO_FATAL_FAILURE(Suspend());
    shell.Send("bg\r");
    ASSERT_TRUE(shell.WaitUntil([&] {
      return shell.RowWith("&") > shell.RowWith("Stopped") && shell.Row(shell.CursorRow()) == "$";
    })) << shell.Diagnosis();
    EXPECT_TRUE(shell.TerminalCooked()) << "a job in the background leaves the terminal alone\n"
                                        << shell.Diagnosis();
    shell.Send("fg\r");
    ASSERT_TRUE(shell.WaitUntil([&] { return !shell.TerminalCooked() && shell.RowWith(Fg) >= 0; }))
        << shell.Diagnosis();
  }
  // The shell's prompt, on a row below the one showing `text`: a prompt
  // written after it, not one the screen showed before.
  bool PromptBelow(const std::string& text) {
    return shell.WaitUntil([&] {
      const int row = shell.RowWith(text);
      return row >= 0 && shell.Row(shell.CursorRow()) == "$" && shell.CursorRow() > row;
    });
  }
  static constexpr char Fg[] = "$ fg";
  // Raw mode: a key arrives without Enter; then the probe and the shell end.
  void ExpectRawThenQuit() {
    shell.Send("x");
    EXPECT_TRUE(shell.WaitForText("120 ")) << shell.Diagnosis();
    shell.Send("q");
    ASSERT_TRUE(shell.WaitForText("113 ")) << shell.Diagnosis();
    shell.Send("quit\r");
    ASSERT_TRUE(shell.WaitForText("[quit]")) << shell.Diagnosis();
    // The shell's prompt again, below the probe's last line.
    ASSERT_TRUE(PromptBelow("[quit]")) << shell.Diagnosis();
    shell.Send("exit\r");
    EXPECT_EQ(shell.WaitExit(), 0) << shell.Diagnosis();
  }

  PtyScreen shell{{"/bin/bash", "--norc", "--noprofile", "--noediting", "-i"}, 25, 80, {"PS1=$ "}};
};

TEST_F(ProbeInAShell, CtrlZSuspendsInCookedModeAndFgResumesRaw) {
  StartReadingKeys();
  Suspend();
  EXPECT_TRUE(shell.TerminalCooked());
  EXPECT_TRUE(shell.PenDefault());
  shell.Send("fg\r");
  // Raw again: the terminal's modes change once the probe runs on.
  EXPECT_TRUE(shell.WaitUntil([&] { return !shell.TerminalCooked(); })) << shell.Diagnosis();
  ExpectRawThenQuit();
}

// After bg the job runs on in the background; a shell's fg then sends no
// signal, and the console finds the terminal back on its own.
TEST_F(ProbeInAShell, BgThenFgTakesRawModeBack) {
  StartReadingKeys();
  ASSERT_NO_FATAL_FAILURE(BackgroundThenForeground());
  ExpectRawThenQuit();
}

// A job that only polls, as a long elimination or a search does, waits for
// no key: between its looks it still finds the terminal back after fg,
// and Esc then ends it.
TEST_F(ProbeInAShell, PollingJobBgThenFgTakesRawModeBack) {
  Start(CONSOLE_PROBE);
  shell.Send("busy\r");
  ASSERT_TRUE(shell.WaitForText("[busy]")) << shell.Diagnosis();
  ASSERT_NO_FATAL_FAILURE(BackgroundThenForeground());
  shell.Send("\x1b");
  ASSERT_TRUE(PromptBelow(Fg)) << shell.Diagnosis();
  shell.Send("exit\r");
  EXPECT_EQ(shell.WaitExit(), 0) << "the job ended by Esc, with success\n" << shell.Diagnosis();
}

// A long table written, then Ctrl-Z and bg, under the terminal's tostop
// setting; the shell reports changes of its jobs at once (set -b).
class TableInTheBackground : public ProbeInAShell {
 protected:
  void PrintThenBg(const std::string& tostop) {
    Start("set -b; stty " + tostop + "; " + std::string(CONSOLE_PROBE));
    shell.Send("print\r");
    ASSERT_TRUE(shell.WaitForText("1000 ")) << shell.Diagnosis();
    Suspend();
    before_bg_ = Largest();
    shell.Send("bg\r");
  }
  // The largest number on the screen: the last one written so far.
  long Largest() {
    long found = 0;
    for (int row = 0; row < 25; ++row) {
      const std::string text = shell.Row(row);
      for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        if (!word.empty() && word.size() < 15 &&
            word.find_first_not_of("0123456789") == std::string::npos)
          found = std::max(found, std::stol(word));
        at = end + 1;
      }
    }
    return found;
  }
  long before_bg_ = 0;
};

// With tostop the job stops as soon as it writes from the background, like
// any other program; fg takes it back in raw mode and it goes on.
TEST_F(TableInTheBackground, WithTostopTheJobStopsWhenItWritesAndFgGoesOnRaw) {
  PrintThenBg("tostop");
  // The shell's second report of the job stopped, after the one of Ctrl-Z.
  auto stops = [&] {
    int count = 0;
    for (const std::string& line : shell.History())
      count += line.find("Stopped") != std::string::npos;
    return count;
  };
  ASSERT_TRUE(shell.WaitUntil([&] { return stops() == 2; })) << shell.Diagnosis();
  EXPECT_TRUE(shell.TerminalCooked()) << "a stopped job leaves the terminal alone\n"
                                      << shell.Diagnosis();
  EXPECT_EQ(Largest(), before_bg_) << "nothing written over the shell's lines";
  shell.Send("fg\r");
  EXPECT_TRUE(shell.WaitUntil([&] { return !shell.TerminalCooked(); })) << shell.Diagnosis();
  const long at_fg = Largest();
  EXPECT_TRUE(shell.WaitUntil([&] { return Largest() > at_fg + 20000; })) << shell.Diagnosis();
  // Raw mode keeps the signal keys.
  shell.Send("\x03");
  ASSERT_TRUE(shell.WaitUntil([&] { return shell.Row(shell.CursorRow()) == "$"; }))
      << shell.Diagnosis();
  // The shell ends with the status of its last job.
  shell.Send("exit\r");
  EXPECT_EQ(shell.WaitExit(), 128 + SIGINT) << shell.Diagnosis();
}

// Without tostop the job writes on from the background and is not stopped.
TEST_F(TableInTheBackground, WithoutTostopTheJobWritesOn) {
  PrintThenBg("-tostop");
  EXPECT_TRUE(shell.WaitUntil([&] { return Largest() > before_bg_ + 20000; })) << shell.Diagnosis();
  shell.Send("kill %1; wait; exit\r");
  EXPECT_NE(shell.WaitExit(), -1) << shell.Diagnosis();
}

TEST_F(TerminalConsoleOnScreen, WindowSizeIsTheTerminals) {
  Command("size");
  EXPECT_TRUE(screen.WaitForText("25x80")) << screen.ScreenText();
}

TEST_F(TerminalConsoleOnScreen, ProgressLineIsRewrittenInPlace) {
  Command("progress");
  ASSERT_TRUE(screen.WaitForText("again"));
  EXPECT_EQ(screen.ScreenText().find("first"), std::string::npos) << screen.ScreenText();
}

TEST_F(TerminalConsoleOnScreen, ProgressLineReturnsToItsOwnRowAfterTheWindowNarrows) {
  Command("rewrap");
  ASSERT_TRUE(screen.WaitForText(std::string(70, 'a')));
  screen.Resize(25, 40);
  screen.Send("x");
  ASSERT_TRUE(screen.WaitForText("again")) << screen.ScreenText();
  // The next prompt: everything before it is on the screen.
  ASSERT_TRUE(screen.WaitUntil([&] {
    int again = screen.RowWith("again");
    return again >= 0 && screen.Row(again + 1).rfind("line>", 0) == 0;
  })) << screen.ScreenText();
  // The return lands at the start of the row the cursor stood on, the last
  // one the b's reached, and nowhere above it.
  int again = -1, last_b = -1;
  for (int row = 0; row < 25; ++row) {
    if (screen.Row(row).rfind("again", 0) == 0) again = row;
    if (screen.Row(row).find('b') != std::string::npos) last_b = row;
  }
  ASSERT_GE(again, 0) << screen.ScreenText();
  EXPECT_EQ(again, last_b) << screen.ScreenText();
}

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

// ---- pipes instead of a terminal --------------------------------------------------

struct PipedRun {
  std::string output, errors;
  int exit_code = -1;
};

std::string ReadAll(int fd) {
  std::string text;
  char bytes[4096];
  ssize_t n;
  while ((n = ::read(fd, bytes, sizeof bytes)) > 0) text.append(bytes, static_cast<std::size_t>(n));
  return text;
}

// A child that fails may end before the test writes its input: the write
// then fails with EPIPE instead of ending the test program.
class BrokenPipesFail {
 public:
  BrokenPipesFail() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous_);
  }
  ~BrokenPipesFail() { ::sigaction(SIGPIPE, &previous_, nullptr); }
  BrokenPipesFail(const BrokenPipesFail&) = delete;
  BrokenPipesFail& operator=(const BrokenPipesFail&) = delete;

 private:
  struct sigaction previous_ {};
};

// Starts the probe with the given standard input, output and error, and the
// signals as a shell would leave them: an ignored SIGPIPE is not inherited.
pid_t StartProbe(int input, int output, int errors, std::initializer_list<int> to_close,
                 const char* argument = nullptr) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    ::dup2(input, 0);
    ::dup2(output, 1);
    ::dup2(errors, 2);
    for (int fd : to_close) ::close(fd);
    ::execl(CONSOLE_PROBE, CONSOLE_PROBE, argument, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

int ExitCodeOf(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

PipedRun RunPiped(const std::string& script) {
  BrokenPipesFail broken_pipes_fail;
  int in[2], out[2], err[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return {};
  pid_t pid = StartProbe(in[0], out[1], err[1], {in[0], in[1], out[0], out[1], err[0], err[1]});
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // The script is small: it fits the pipe at once, unless the probe ended.
  ssize_t written = ::write(in[1], script.data(), script.size());
  ::close(in[1]);
  PipedRun run;
  run.output = ReadAll(out[0]);
  run.errors = ReadAll(err[0]);
  ::close(out[0]);
  ::close(err[0]);
  run.exit_code = ExitCodeOf(pid);
  if (written != static_cast<ssize_t>(script.size()))
    run.errors += "[the script was not taken whole]";
  return run;
}

TEST(TerminalConsolePiped, ScriptAnswersLineByLineInPlainText) {
  PipedRun run = RunPiped("one\r\ntwo\nprogress\nquit\n");
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(run.output,
            "READY\nline> one\n[one]\nline> two\n[two]\nline> progress\n[progress]\nfirst\ragain\n"
            "line> quit\n[quit]\n");
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos);
  EXPECT_EQ(run.errors, "");
}

TEST(TerminalConsolePiped, ScriptIsNeverTypedAheadSoNothingIsDropped) {
  // A poll for typed-ahead keys must not see the rest of the script, or a
  // pause would drop it.
  PipedRun run = RunPiped("poll\nxy\npause\nzw\nquit\n");
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_NE(run.output.find("[poll]\nnothing waiting\nline> xy\n[xy]"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("paused \nline> w\n[w]"), std::string::npos) << run.output;
}

TEST(TerminalConsolePiped, EndOfInputIsReportedInOneLineAndFails) {
  PipedRun run = RunPiped("abc\n");
  EXPECT_NE(run.exit_code, 0);
  EXPECT_NE(run.output.find("[abc]"), std::string::npos);
  EXPECT_NE(run.errors.find("console input ended"), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
}

TEST(TerminalConsolePiped, FailedWriteIsReportedAndFails) {
  BrokenPipesFail broken_pipes_fail;
  int in[2], err[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(err), 0);
  int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  pid_t pid = StartProbe(in[0], full, err[1], {in[0], in[1], err[0], err[1], full});
  ::close(full);
  ::close(in[0]);
  ::close(err[1]);
  // The probe fails at its first flush, perhaps before this line is written.
  ssize_t written = ::write(in[1], "x\n", 2);
  EXPECT_TRUE(written == 2 || (written < 0 && errno == EPIPE)) << std::strerror(errno);
  ::close(in[1]);
  std::string errors = ReadAll(err[0]);
  ::close(err[0]);
  int code = ExitCodeOf(pid);
  EXPECT_GT(code, 0);
  EXPECT_LT(code, 128) << "ended by a signal";
  EXPECT_NE(errors.find("console write failed"), std::string::npos) << errors;
}

// A standard descriptor closed at start stays a failed console stream: no
// file opened later takes its place (a display library's connection taking
// descriptor 0 would leave the program waiting on the display forever).
TEST(TerminalConsolePiped, StandardDescriptorsClosedAtStartAreFailedStreams) {
  struct Case {
    int closed;
    const char* message;  // on standard error, when that is open
    int exit_code;
  };
  const Case cases[] = {
      {0, "console read failed", 1},
      {1, "console write failed", 1},
      {2, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closed);
    BrokenPipesFail broken_pipes_fail;
    int in[2], out[2], err[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(err), 0);
    pid_t pid =
        StartProbe(in[0], out[1], err[1], {in[0], in[1], out[0], out[1], err[0], err[1], c.closed},
                   "opens-a-file");
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    ssize_t written = ::write(in[1], "quit\n", 5);
    EXPECT_TRUE(written == 5 || (written < 0 && errno == EPIPE)) << std::strerror(errno);
    ::close(in[1]);
    std::string output = ReadAll(out[0]);
    std::string errors = ReadAll(err[0]);
    ::close(out[0]);
    ::close(err[0]);
    EXPECT_EQ(ExitCodeOf(pid), c.exit_code) << "100 + n: the file took descriptor n\n" << errors;
    if (*c.message != 0) {
      EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
      EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
    }
  }
}

// ---- the console in this process, on a pseudo-terminal we type into ----------

namespace in_process {

long long MonotonicNow() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// KeyWaiting looks at the terminal at most about once a millisecond: poll it
// until it reports a key, for at most ten seconds.
bool KeyArrives(Console& console) {
  long long deadline = MonotonicNow() + 10000LL * 1000000;
  while (MonotonicNow() < deadline) {
    if (console.KeyWaiting()) return true;
    ::usleep(100);
  }
  return false;
}

// A clock that stands still until the test moves it, for the console's
// waits that only the passing of time ends.
constexpr long long Ms = 1000000;
long long StoppedClockReading = 0;
long long StoppedClock() { return StoppedClockReading; }
void Advance(long long nanoseconds) { StoppedClockReading += nanoseconds; }

TEST(TerminalConsoleKeys, ExtendedKeyWaitsAsOneKeyAndKeyWaitingConsumesNothing) {
  test::PseudoTerminal pty;
  TerminalConsole console(pty.Terminal(), pty.Terminal());
  EXPECT_FALSE(console.KeyWaiting());
  pty.Type("\x1b[6~");
  ASSERT_TRUE(KeyArrives(console));
  EXPECT_TRUE(console.KeyWaiting());
  EXPECT_EQ(console.NextKey(), Key::PgDn);
  EXPECT_FALSE(console.KeyWaiting());
}

// Between its looks at the terminal KeyWaiting trusts the watch, which
// lowers its flag for keys typed after the last look.
TEST(TerminalConsoleKeys, KeysTypedBetweenLooksArrive) {
  test::PseudoTerminal pty;
  TerminalConsole console(pty.Terminal(), pty.Terminal());
  for (const char* key : {"a", "b", "c"}) {
    EXPECT_FALSE(console.KeyWaiting());
    pty.Type(key);
    ASSERT_TRUE(KeyArrives(console)) << key;
    EXPECT_EQ(console.NextKey(), KeyPress::Char(static_cast<std::uint8_t>(key[0])));
  }
}

// A script's keys are read only when the program waits for one, so the
// watch sees none arrive; an extended key is read whole.
TEST(TerminalConsoleKeys, ScriptedExtendedKeyIsReadWholeWhenAsked) {
  int script[2];
  ASSERT_EQ(::pipe(script), 0);
  ASSERT_EQ(::write(script[1], "\x1b[6~", 4), 4);
  const int screen = ::open("/dev/null", O_WRONLY);
  {
    TerminalConsole console(script[0], screen);
    EXPECT_FALSE(console.KeyWaiting()) << "a script is not typed ahead";
    EXPECT_EQ(console.NextKey(), Key::PgDn);
    EXPECT_FALSE(console.KeyWaiting()) << "nothing of the key is left";
  }
  for (int fd : {script[0], script[1], screen}) ::close(fd);
}

TEST(TerminalConsoleKeys, LoneEscArrivesOnceTheWaitForMoreHasPassed) {
  test::PseudoTerminal pty;
  TerminalConsole console(pty.Terminal(), pty.Terminal());
  console.UseClock(&StoppedClock);
  pty.Type("\x1b");
  Advance(2 * Ms);
  EXPECT_FALSE(console.KeyWaiting()) << "read now, the Esc may yet begin a sequence";
  Advance(38 * Ms);
  EXPECT_FALSE(console.KeyWaiting()) << "the Esc may yet begin a sequence";
  Advance(2 * Ms);
  ASSERT_TRUE(console.KeyWaiting()) << "no more came within the wait: a lone Esc";
  EXPECT_EQ(console.NextKey(), Key::Esc);
}

long long ClockReadings = 0;
long long CountedStoppedClock() {
  ++ClockReadings;
  return StoppedClockReading;
}

TEST(TerminalConsoleKeys, KeyWaitingReadsTheClockSeldomYetLooksSoonAfterAMillisecond) {
  test::PseudoTerminal pty;
  TerminalConsole console(pty.Terminal(), pty.Terminal());
  console.UseClock(&CountedStoppedClock);
  pty.Type("a");
  pollfd typed{pty.Terminal(), POLLIN, 0};
  ASSERT_EQ(::poll(&typed, 1, 10000), 1) << "the key never reached the terminal";
  ClockReadings = 0;
  constexpr int Calls = 100000;
  for (int i = 0; i < Calls; ++i)
    ASSERT_FALSE(console.KeyWaiting()) << "the clock stands: no look at the terminal yet";
  EXPECT_LE(ClockReadings, Calls / 32 + 8);
  Advance(1 * Ms);
  int calls = 1;
  while (!console.KeyWaiting()) ASSERT_LE(++calls, 33) << "a millisecond has passed";
  EXPECT_EQ(console.NextKey(), KeyPress::Char('a'));
}

TEST(TerminalConsoleKeys, NextKeyWaitsOutALoneEsc) {
  test::PseudoTerminal pty;
  TerminalConsole console(pty.Terminal(), pty.Terminal());
  pty.Type("\x1b");
  EXPECT_EQ(console.NextKey(), Key::Esc);
  pty.Type("\x1b");
  EXPECT_EQ(console.NextKey(), Key::Esc);
}

TEST(TerminalConsoleKeys, SequenceFinishedWhileTheProgramWasBusyIsNotALoneEsc) {
  test::PseudoTerminal pty;
  TerminalConsole console(pty.Terminal(), pty.Terminal());
  console.UseClock(&StoppedClock);
  pty.Type("\x1b");
  for (int i = 0; i < 10; ++i) {
    Advance(3 * Ms);
    EXPECT_FALSE(console.KeyWaiting());
  }
  pty.Type("[A");
  Advance(100 * Ms);  // busy, not polling, far longer than the lone-Esc wait
  EXPECT_EQ(console.NextKey(), Key::Up);
}

// Lets a millisecond pass, then asks KeyWaiting as often as it may skip
// looking at the terminal: true when a key then waits.
bool KeyAfterALook(Console& console) {
  Advance(1 * Ms);
  for (int call = 0; call < 40; ++call)
    if (console.KeyWaiting()) return true;
  return false;
}

bool IsDeviceAttributes(std::string_view bytes) {
  return bytes.size() > 3 && bytes.substr(0, 3) == "\x1b[?" && bytes.back() == 'c';
}

// An answer whose pieces come far apart, in the middle of typing: the
// pauses between them are no lone Esc and no typed key, and the keys after
// them are keys.
TEST(TerminalConsoleAnswers, AnswerInPiecesIsDroppedWholeAcrossLongPauses) {
  const std::vector<std::string> pieces[] = {
      {"\x1b[?6", "2;4", ";22c"},
      {"\x1b", "[?62;4;22c"},
      {"\x1b[", "?62;4;22c"},
      {"\x1b_Gi=1;", "OK\x1b", "\\"},
      {std::string("\x1b[?\xff\x00;4;", 8), ";;;c"},
  };
  for (const std::vector<std::string>& answer : pieces) {
    SCOPED_TRACE(answer.front());
    test::PseudoTerminal pty;
    TerminalConsole console(pty.Terminal(), pty.Terminal());
    console.UseClock(&StoppedClock);
    // The console gave up waiting for this answer: it may still come.
    ASSERT_EQ(console.Query("\x1b[c", IsDeviceAttributes, 10), "");
    for (const std::string& piece : answer) {
      pty.Type(piece);
      EXPECT_FALSE(KeyAfterALook(console));
      Advance(300 * Ms);
      EXPECT_FALSE(KeyAfterALook(console)) << "the piece after " << piece << " may yet come";
    }
    pty.Type("x");
    ASSERT_TRUE(KeyAfterALook(console));
    EXPECT_EQ(console.NextKey(), KeyPress::Char('x'));
    EXPECT_FALSE(console.KeyWaiting());
  }
}

// Keys typed before, between and after the sequences of a query's answer
// are keys, in the order typed; only the answer is taken.
TEST(TerminalConsoleAnswers, KeysAmongTheAnswersSequencesStayKeysInOrder) {
  test::PseudoTerminal pty;
  TerminalConsole console(pty.Terminal(), pty.Terminal());
  pty.Type("a\x1b[6;16;8t\x1b[Cx\x1b[?62;4cy\x1b[A");
  const auto ends_with_attributes = [](std::string_view bytes) {
    return bytes.find("\x1b[?") != std::string_view::npos && bytes.back() == 'c';
  };
  EXPECT_EQ(console.Query("\x1b[16t\x1b[c", ends_with_attributes, 1000), "\x1b[6;16;8t\x1b[?62;4c");
  for (KeyPress key :
       {KeyPress::Char('a'), Key::Right, KeyPress::Char('x'), KeyPress::Char('y'), Key::Up}) {
    ASSERT_TRUE(KeyArrives(console));
    EXPECT_EQ(console.NextKey(), key);
  }
  EXPECT_FALSE(console.KeyWaiting());
}

// An owed answer split after its Esc by a slow line, the rest coming as
// late as a lost piece comes again: the Esc is no key, and the keys after
// the answer are keys.
TEST(TerminalConsoleAnswers, AnswerSplitAfterItsEscWaitsForItsRestOnASlowLine) {
  for (long long gap_ms : {300, 700, 950}) {
    SCOPED_TRACE(std::to_string(gap_ms) + " ms");
    test::PseudoTerminal pty;
    TerminalConsole console(pty.Terminal(), pty.Terminal());
    console.UseClock(&StoppedClock);
    ASSERT_EQ(console.Query("\x1b[c", IsDeviceAttributes, 10), "");
    pty.Type("\x1b");
    EXPECT_FALSE(KeyAfterALook(console));
    Advance(gap_ms * Ms);
    EXPECT_FALSE(KeyAfterALook(console)) << "the Esc begins the owed answer";
    pty.Type("[?62;4;22c");
    EXPECT_FALSE(KeyAfterALook(console));
    pty.Type("x");
    ASSERT_TRUE(KeyAfterALook(console));
    EXPECT_EQ(console.NextKey(), KeyPress::Char('x'));
    EXPECT_FALSE(console.KeyWaiting());
  }
}

// With no answer owed, an Esc typed after a string that never ended is the
// Esc key after the short wait, as every lone Esc is: well within 100 ms.
TEST(TerminalConsoleAnswers, EscAfterAStringCutShortIsTheEscKey) {
  for (const char* cut_short : {"\x1bP1+r544e", "\x1b]11;rgb:0/0/0", "\x1b[?62;4"}) {
    SCOPED_TRACE(cut_short + 1);
    test::PseudoTerminal pty;
    TerminalConsole console(pty.Terminal(), pty.Terminal());
    console.UseClock(&StoppedClock);
    pty.Type(cut_short);
    EXPECT_FALSE(KeyAfterALook(console));
    Advance(5 * Ms);
    pty.Type("\x1b");
    EXPECT_FALSE(KeyAfterALook(console));
    Advance(40 * Ms);
    ASSERT_TRUE(KeyAfterALook(console)) << "the Esc was eaten";
    EXPECT_EQ(console.NextKey(), Key::Esc);
    EXPECT_FALSE(console.KeyWaiting());
  }
}

// A lone Esc is the Esc key after the short wait again once the owed answer
// came, or once it can no longer come.
TEST(TerminalConsoleAnswers, LoneEscIsTheEscKeyAgainOnceNoAnswerIsOwed) {
  for (bool answered : {true, false}) {
    SCOPED_TRACE(answered ? "answered late" : "never answered");
    test::PseudoTerminal pty;
    TerminalConsole console(pty.Terminal(), pty.Terminal());
    console.UseClock(&StoppedClock);
    ASSERT_EQ(console.Query("\x1b[c", IsDeviceAttributes, 10), "");
    if (answered) {
      pty.Type("\x1b[?62;4;22c");
      EXPECT_FALSE(KeyAfterALook(console));
    } else {
      Advance(6000 * Ms);
    }
    pty.Type("\x1b");
    EXPECT_FALSE(KeyAfterALook(console));
    Advance(40 * Ms);
    ASSERT_TRUE(KeyAfterALook(console));
    EXPECT_EQ(console.NextKey(), Key::Esc);
  }
}

// A sequence that never ends is given up after a long pause, and the keys
// typed then are keys.
TEST(TerminalConsoleAnswers, SequenceCutShortForGoodIsDroppedAfterALongPause) {
  test::PseudoTerminal pty;
  TerminalConsole console(pty.Terminal(), pty.Terminal());
  console.UseClock(&StoppedClock);
  pty.Type("\x1b[?62;4");
  EXPECT_FALSE(KeyAfterALook(console));
  Advance(2000 * Ms);
  EXPECT_FALSE(KeyAfterALook(console));
  pty.Type("y");
  ASSERT_TRUE(KeyAfterALook(console));
  EXPECT_EQ(console.NextKey(), KeyPress::Char('y'));
}

struct CountingSource : KeySource {
  int pumps = 0;
  int deliver_at = 3;
  void Pump(KeyQueue& queue) override {
    if (++pumps == deliver_at) queue.Push(KeyPress::Char('w'));
  }
};

TEST(TerminalConsoleKeys, SecondSourceIsPumpedByKeyWaitingAndWhileWaiting) {
  test::PseudoTerminal pty;
  TerminalConsole console(pty.Terminal(), pty.Terminal());
  CountingSource window;
  console.SetSecondKeySource(&window);
  ASSERT_TRUE(KeyArrives(console));
  EXPECT_EQ(console.NextKey(), KeyPress::Char('w'));
  // Now nothing comes from the terminal: the wait itself must keep pumping.
  window.deliver_at = window.pumps + 5;
  EXPECT_EQ(console.NextKey(), KeyPress::Char('w'));
  console.SetSecondKeySource(nullptr);
}

TEST(TerminalConsoleKeys, BeforeWaitStepRunsOnlyWhenAWaitIsAhead) {
  test::PseudoTerminal pty;
  TerminalConsole console(pty.Terminal(), pty.Terminal());
  int steps = 0;
  console.SetBeforeWait([&] {
    ++steps;
    pty.Type("a");
  });
  EXPECT_EQ(console.NextKey(), KeyPress::Char('a'));
  EXPECT_EQ(steps, 1);
  pty.Type("b");
  ASSERT_TRUE(KeyArrives(console));
  EXPECT_EQ(console.NextKey(), KeyPress::Char('b'));
  EXPECT_EQ(steps, 1);
}

// The picture is drawn again for a resized window from a wait for keys; a
// resize that comes while it is drawn is seen by the drawing's key checks,
// and the picture is drawn again for it before the wait goes on.
TEST(TerminalConsoleScreenNews, ResizeDuringTheRedrawIsDrawnToo) {
  test::PseudoTerminal pty;
  TerminalConsole console(pty.Terminal(), pty.Terminal());
  console.UseClock(&StoppedClock);
  int drawings = 0;
  console.SetScreenLost([&] {
    if (++drawings == 1) {
      // The window changes again while this picture is drawn, which looks
      // for keys as it goes.
      ::raise(SIGWINCH);
      EXPECT_FALSE(KeyAfterALook(console));
    } else {
      pty.Type("k");
    }
  });
  // The first resize comes once the wait for a key has begun.
  console.SetBeforeWait([] { ::raise(SIGWINCH); });
  // Without a second drawing the wait would sleep on: a resize long after
  // ends it all the same.
  std::atomic<bool> waited{false}, woken{false};
  std::thread watchdog([&] {
    const long long deadline = MonotonicNow() + 10000LL * Ms;
    while (!waited.load() && MonotonicNow() < deadline) ::usleep(1000);
    if (waited.load()) return;
    woken.store(true);
    ::raise(SIGWINCH);
  });
  const KeyPress key = console.NextKey();
  waited.store(true);
  watchdog.join();
  EXPECT_FALSE(woken.load()) << "the last size was drawn only at the next news";
  EXPECT_EQ(drawings, 2);
  EXPECT_EQ(key, KeyPress::Char('k'));
  console.SetBeforeWait({});
  console.SetScreenLost({});
}

}  // namespace in_process

}  // namespace
}  // namespace cirvel
