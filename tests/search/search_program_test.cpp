/*
 * Drives the search program's outer loop with scripted keys and checks the order of what it
 * writes: a pause, the prompts for n, m and f, the sweep's lines, then the pause again. The loop
 * ends only when Esc runs the quit action, which throws Halted through it. A second test calls the
 * prompts alone, with values on and just outside their bounds.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "console/dialogue.h"
#include "josephus/problem.h"
#include "josephus/rotation_table.h"
#include "search/search.h"
#include "search/search_program.h"
#include "search/search_rotation.h"
#include "tests/support/halted.h"
#include "tests/support/scripted_console.h"

namespace cirvel::search {
namespace {

using test::Halted;
using test::ScriptedConsole;

TEST(SearchProgram, AfterTheLastTripleItPausesAndPromptsAgainWithTheDefaults) {
  static josephus::RotationTable table;
  // Each x answers a pause; the three bare Enters of the second round take the defaults 1000, 2
  // and 1.
  ScriptedConsole console;
  // The first search runs to the end of the sweep; (16000, 16002, 15996)
  // has 3 fixed elements and the four triples after it fewer, so a best
  // kept from it would hide the next search's first record.
  console.Script(
      "x16000\r16002\r15996\r"
      "x\r\r\r");
  // The sweep polls once per triple and the first search has only five, so this Esc falls in the
  // second search.
  console.ArriveAfterPolls(500, "\x1b");
  console::Dialogue dialogue(console, [&console] { console.HaltProgram(0); });
  RotationEngine engine{table};
  josephus::Problem problem;
  SearchState state;
  try {
    RunSearchLoop(engine, problem, state, dialogue);
    FAIL() << "the loop only ends through the quit action";
  } catch (const Halted& halted) {
    EXPECT_EQ(halted.code, 0);
  }
  const std::string& t = console.Transcript();
  const std::string pause = "Type any key to continue, or Esc to quit ... ";
  const std::string first_record = "n = 16000,  m = 16002,  f = 15996:  ";
  const std::string defaults = "Input = 1000\n\n";
  std::size_t first_pause = t.find(pause);
  std::size_t record = t.find(first_record);
  std::size_t second_pause = t.find(pause, first_pause + 1);
  std::size_t prompt_again = t.find(defaults);
  std::size_t second_record = t.find("n = 1000,  m = 2,  f = 1:  976 last!  1 fixed:  1.\n");
  // npos is the largest size_t, so without these checks a missing second record would still pass
  // the last EXPECT_LT below.
  ASSERT_NE(first_pause, std::string::npos);
  ASSERT_NE(record, std::string::npos);
  ASSERT_NE(second_pause, std::string::npos);
  ASSERT_NE(prompt_again, std::string::npos);
  ASSERT_NE(second_record, std::string::npos);
  EXPECT_LT(first_pause, record);
  EXPECT_LT(record, second_pause);
  EXPECT_LT(second_pause, prompt_again);
  EXPECT_LT(prompt_again, second_record);
  EXPECT_NE(t.find("3 fixed", record), std::string::npos);
  // The last triple's progress line leaves the cursor at column 1 of its
  // row, where the pause prompt then starts.
  const std::string last_progress = "n = 16000,  m = 16002,  f = 16000  \r";
  // Compares the text that ends exactly where the second pause starts, so nothing may be written
  // between the two.
  EXPECT_EQ(t.substr(second_pause - last_progress.size(), last_progress.size()), last_progress);
  EXPECT_NE(t.find("Input = 2\n\nInput f, object number to select first\n"
                   "  [1, 32767] (ENTER => 1): \nInput = 1\n\n",
                   prompt_again),
            std::string::npos);
  EXPECT_EQ(t.find("f = 15997:"), std::string::npos) << "fewer fixed than the best: no line";
}

TEST(SearchProgram, PromptsBoundNToTheCapacityAndMAndFToSixteenBits) {
  ScriptedConsole console;
  // n refuses 16001 and 0 and takes 7; m refuses 32768 and takes 5; f takes its upper bound 32767
  // at once. The 9 stays unread: were 32767 refused, f would become 9.
  console.Script("16001\r0\r7\r32768\r5\r32767\r9\r");
  console::Dialogue dialogue(console, [&console] { console.HaltProgram(0); });
  josephus::Problem problem = InputStartTriple(dialogue);
  EXPECT_EQ(problem.n, 7);
  EXPECT_EQ(problem.m, 5);
  EXPECT_EQ(problem.f, 32767);
  const std::string& t = console.Transcript();
  EXPECT_NE(t.find("Input n, the total number of objects\n  [1, 16000] (ENTER => 1000): "),
            std::string::npos);
  EXPECT_NE(t.find("Input m, positions to move for each choice\n  [1, 32767] (ENTER => 2): "),
            std::string::npos);
}

}  // namespace
}  // namespace cirvel::search
