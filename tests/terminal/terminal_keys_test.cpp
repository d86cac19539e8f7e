// The terminal console in this process, on a pseudo-terminal the test
// types into: keys, lone Esc and the terminal's answers, on a clock that
// stands still until the test moves it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/graphics_hooks.h"
#include "terminal/terminal_console.h"
// GoogleTest shows a failed key comparison through PrintTo, found by argument-dependent
// lookup, which include-what-you-use does not count as a use.
#include "tests/support/key_press_printer.h"  // IWYU pragma: keep
#include "tests/support/pseudo_terminal.h"

namespace cirvel::terminal {
namespace {

namespace in_process {

long long MonotonicNow() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// KeyWaiting looks at the terminal at most about once a millisecond: poll it
// until it reports a key, for at most ten seconds.
bool KeyArrives(console::Console& console) {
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
  EXPECT_EQ(console.NextKey(), console::Key::PgDn);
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
    EXPECT_EQ(console.NextKey(), console::KeyPress::Char(static_cast<std::uint8_t>(key[0])));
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
    EXPECT_EQ(console.NextKey(), console::Key::PgDn);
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
  EXPECT_EQ(console.NextKey(), console::Key::Esc);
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
  EXPECT_EQ(console.NextKey(), console::KeyPress::Char('a'));
}

TEST(TerminalConsoleKeys, NextKeyWaitsOutALoneEsc) {
  test::PseudoTerminal pty;
  TerminalConsole console(pty.Terminal(), pty.Terminal());
  pty.Type("\x1b");
  EXPECT_EQ(console.NextKey(), console::Key::Esc);
  pty.Type("\x1b");
  EXPECT_EQ(console.NextKey(), console::Key::Esc);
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
  EXPECT_EQ(console.NextKey(), console::Key::Up);
}

// Lets a millisecond pass, then asks KeyWaiting as often as it may skip
// looking at the terminal: true when a key then waits.
bool KeyAfterALook(console::Console& console) {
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
    EXPECT_EQ(console.NextKey(), console::KeyPress::Char('x'));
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
  for (console::KeyPress key :
       {console::KeyPress::Char('a'), console::Key::Right, console::KeyPress::Char('x'),
        console::KeyPress::Char('y'), console::Key::Up}) {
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
    EXPECT_EQ(console.NextKey(), console::KeyPress::Char('x'));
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
    EXPECT_EQ(console.NextKey(), console::Key::Esc);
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
    EXPECT_EQ(console.NextKey(), console::Key::Esc);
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
  EXPECT_EQ(console.NextKey(), console::KeyPress::Char('y'));
}

struct CountingSource : console::KeySource {
  int pumps = 0;
  int deliver_at = 3;
  void Pump(console::KeyQueue& queue) override {
    if (++pumps == deliver_at) queue.Push(console::KeyPress::Char('w'));
  }
};

TEST(TerminalConsoleKeys, SecondSourceIsPumpedByKeyWaitingAndWhileWaiting) {
  test::PseudoTerminal pty;
  TerminalConsole console(pty.Terminal(), pty.Terminal());
  CountingSource window;
  console.SetSecondKeySource(&window);
  ASSERT_TRUE(KeyArrives(console));
  EXPECT_EQ(console.NextKey(), console::KeyPress::Char('w'));
  // Now nothing comes from the terminal: the wait itself must keep pumping.
  window.deliver_at = window.pumps + 5;
  EXPECT_EQ(console.NextKey(), console::KeyPress::Char('w'));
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
  EXPECT_EQ(console.NextKey(), console::KeyPress::Char('a'));
  EXPECT_EQ(steps, 1);
  pty.Type("b");
  ASSERT_TRUE(KeyArrives(console));
  EXPECT_EQ(console.NextKey(), console::KeyPress::Char('b'));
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
  const console::KeyPress key = console.NextKey();
  waited.store(true);
  watchdog.join();
  EXPECT_FALSE(woken.load()) << "the last size was drawn only at the next news";
  EXPECT_EQ(drawings, 2);
  EXPECT_EQ(key, console::KeyPress::Char('k'));
  console.SetBeforeWait({});
  console.SetScreenLost({});
}

}  // namespace in_process

}  // namespace
}  // namespace cirvel::terminal
