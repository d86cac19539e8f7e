/*
 * Checks that a TextBlock gathers its output and hands it to the console in order, at the latest
 * when the block is destroyed at the end of its scope.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/text_block.h"
#include "tests/support/scripted_console.h"

namespace cirvel::console {
namespace {

TEST(TextBlock, TextStillGatheredReachesTheConsoleWhenTheBlockEnds) {
  test::ScriptedConsole console;
  {
    TextBlock out(console);
    out.Text("fixed: ");
    out.Number(-12);
    out.Char('.');
    EXPECT_EQ(console.Transcript(), "");
  }
  EXPECT_EQ(console.Transcript(), "fixed: -12.");
}

TEST(TextBlock, LongTextKeepsItsOrder) {
  test::ScriptedConsole console;
  // Ten characters more than the block can gather at once.
  const std::string long_text(TextBlock::Capacity + 10, 'x');
  {
    TextBlock out(console);
    out.Text("a");
    out.Text(long_text);
    out.Text("b");
  }
  EXPECT_EQ(console.Transcript(), "a" + long_text + "b");
}

}  // namespace
}  // namespace cirvel::console
