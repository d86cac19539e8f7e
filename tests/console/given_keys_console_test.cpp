#include "console/given_keys_console.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "console/graphics_hooks.h"
#include "tests/support/scripted_console.h"

namespace cirvel::console {
namespace {

// A pause would drop keys it sees as typed ahead, and the explorers' key
// loop stops drawing for one: a given key must never be seen before a wait.
TEST(GivenKeysConsole, HandsOutEachKeyOnlyToAWaitAndPresentsBeforeIt) {
  GivenKeysConsole console;
  int presentations = 0;
  console.SetBeforeWait([&] { ++presentations; });
  console.Give("a" + test::Extended(Key::Up) + "b");
  EXPECT_FALSE(console.KeyWaiting());
  EXPECT_EQ(console.NextKey(), KeyPress::Char('a'));
  EXPECT_FALSE(console.KeyWaiting());
  EXPECT_EQ(console.NextKey(), Key::Up);
  EXPECT_EQ(console.NextKey(), KeyPress::Char('b'));
  EXPECT_EQ(presentations, 3);
}

// Keys typed into a device (a window) are typed already: KeyWaiting sees
// them, and they come before the given ones without a wait.
TEST(GivenKeysConsole, ADevicesOwnKeysWaitAtOnceAndComeFirst) {
  struct OneKey : KeySource {
    bool sent = false;
    void Pump(KeyQueue& queue) override {
      if (!sent) queue.Push(Key::Esc);
      sent = true;
    }
  } device;
  GivenKeysConsole console;
  int presentations = 0;
  console.SetBeforeWait([&] { ++presentations; });
  console.SetSecondKeySource(&device);
  console.Give("x");
  EXPECT_TRUE(console.KeyWaiting());
  EXPECT_EQ(console.NextKey(), Key::Esc);
  EXPECT_EQ(presentations, 0);
  EXPECT_FALSE(console.KeyWaiting());
  EXPECT_EQ(console.NextKey(), KeyPress::Char('x'));
  EXPECT_EQ(presentations, 1);
}

TEST(GivenKeysConsole, ReadsALineAndDropsItsEcho) {
  GivenKeysConsole console;
  console.Give("1x\b2\r");
  EXPECT_EQ(console.ReadLine(), "12");
  EXPECT_EQ(console.CursorRow(), 2);
}

TEST(GivenKeysConsole, AWaitBeyondTheKeysAndTheProgramsEndAreFaults) {
  GivenKeysConsole console;
  EXPECT_THROW(console.NextKey(), std::logic_error);
  EXPECT_THROW(console.HaltProgram(0), std::logic_error);
}

}  // namespace
}  // namespace cirvel::console
