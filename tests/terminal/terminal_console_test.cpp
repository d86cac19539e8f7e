// The terminal console run as a user would see it: a small program on a
// pseudo-terminal, its screen read back through a terminal emulator: its
// colours, line editing, keys and output, and the signals that end it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <initializer_list>
#include <string>

// GoogleTest shows a failed key comparison through PrintTo, found by argument-dependent
// lookup, which include-what-you-use does not count as a use.
#include "tests/support/key_press_printer.h"  // IWYU pragma: keep
#include "tests/support/pty_screen.h"

namespace cirvel::terminal {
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

}  // namespace
}  // namespace cirvel::terminal
