// The terminal console under job control: a small program started from an
// interactive shell on a pseudo-terminal, suspended, sent to the
// background and brought back, its screen read back through a terminal
// emulator.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/pty_screen.h"

namespace cirvel::terminal {
namespace {

using test::PtyScreen;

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

}  // namespace
}  // namespace cirvel::terminal
