/*
 * Runs the traced Knuth elimination on a scripted console and checks the text it writes, the
 * permutation it fills and what it does with keys typed meanwhile. The tests share a fixture in
 * which Trace runs one triple and returns its transcript, and Objects then reads the order left in
 * the permutation. The dialogue's quit action throws Quitted, so a test regains control when Esc
 * ends a run part way.
 */
#include "report/knuth_elimination.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/dialogue.h"
#include "josephus/problem.h"
#include "tests/support/scripted_console.h"

namespace cirvel::report {
namespace {

using test::ScriptedConsole;

struct Quitted {};

class KnuthTrace : public ::testing::Test {
 protected:
  // The casts narrow to 16 bits, so no argument may exceed 32767. If Quitted passes through,
  // nothing is returned and the transcript must be read from the console.
  std::string Trace(int n, int m, int f) {
    console.ClearTranscript();
    KnuthEliminate(josephus::Problem{static_cast<std::int16_t>(n), static_cast<std::int16_t>(m),
                                     static_cast<std::int16_t>(f)},
                   permutation, dialogue);
    return console.Transcript();
  }
  std::vector<int> Objects(int n) const {
    return std::vector<int>(permutation.object_at.begin() + 1,
                            permutation.object_at.begin() + n + 1);
  }

  ScriptedConsole console;
  console::Dialogue dialogue{console, [] { throw Quitted{}; }};
  josephus::TextPermutation permutation;
};

TEST_F(KnuthTrace, WritesOneLinePerSelectionFromTheLastToTheFirst) {
  using V = std::vector<int>;
  // Lines run from the last selection down, Objects from the first up: the line "10 4" is the
  // final entry, 4.
  EXPECT_EQ(Trace(10, 2, 1),
            "k, i = 10 4\nk, i = 9 8\nk, i = 8 10\nk, i = 7 6\nk, i = 6 2\n"
            "k, i = 5 9\nk, i = 4 7\nk, i = 3 5\nk, i = 2 3\nk, i = 1 1\n");
  EXPECT_EQ(Objects(10), (V{1, 3, 5, 7, 9, 2, 6, 10, 8, 4}));
  EXPECT_EQ(Trace(7, 3, 9),
            "k, i = 7 3\nk, i = 6 7\nk, i = 5 4\nk, i = 4 6\nk, i = 3 1\nk, i = 2 5\n"
            "k, i = 1 2\n");
  EXPECT_EQ(Objects(7), (V{2, 5, 1, 6, 4, 7, 3}));
  EXPECT_EQ(Trace(5, 1, 3), "k, i = 5 2\nk, i = 4 1\nk, i = 3 5\nk, i = 2 4\nk, i = 1 3\n");
  EXPECT_EQ(Trace(1, 3, 1), "k, i = 1 1\n");
  EXPECT_EQ(Trace(1, 32767, 32767), "k, i = 1 1\n");
}

TEST_F(KnuthTrace, NegativeShiftIsBroughtBackIntoTheCircle) {
  // f mod n = 0 and m mod n = 4: t is -2, -3 and -1 for k = 5, 4 and 3.
  EXPECT_EQ(Trace(5, 9, 5), "k, i = 5 3\nk, i = 4 2\nk, i = 3 4\nk, i = 2 1\nk, i = 1 5\n");
  EXPECT_EQ(Objects(5), (std::vector<int>{5, 1, 4, 2, 3}));
  // selected_at is the inverse of object_at: object 3 stands at position 5.
  EXPECT_EQ(permutation.selected_at[3], 5);
}

TEST_F(KnuthTrace, PollsOnceAfterEachSelection) {
  Trace(300, 41, 7);
  EXPECT_EQ(console.KeyWaitingCalls(), 300);
}

TEST_F(KnuthTrace, EscQuitsAfterTheSelectionJustWritten) {
  // Esc is typed while the third selection is computed.
  console.ArriveAfterPolls(2, "\x1b");
  // Two polls find no key and the third finds Esc, so selections 1000, 999 and 998 are already
  // stored and written.
  EXPECT_THROW(Trace(1000, 5, 1), Quitted);
  EXPECT_EQ(console.Transcript(), "k, i = 1000 " + std::to_string(permutation.object_at[1000]) +
                                      "\nk, i = 999 " + std::to_string(permutation.object_at[999]) +
                                      "\nk, i = 998 " + std::to_string(permutation.object_at[998]) +
                                      "\n");
}

TEST_F(KnuthTrace, OtherKeysDuringTheTraceAreConsumed) {
  // The literal is split because "\x1bb" would be read as one longer hex escape.
  console.ArriveAfterPolls(2,
                           "a\x1b"
                           "b");
  // Esc waits behind another key here and must not quit: a Quitted thrown now would fail the test.
  Trace(20, 3, 1);
  EXPECT_FALSE(console.KeyWaiting());
  console.Script("z");
  EXPECT_EQ(console.NextKey(), console::KeyPress::Char('z'))
      << "the next read waits for a fresh key";
}

}  // namespace
}  // namespace cirvel::report
