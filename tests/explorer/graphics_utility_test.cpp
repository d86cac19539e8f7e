// QuitGraphics and SetDrawColor.
#include <gtest/gtest.h>

#include "detection.h"
#include "graph_inspection.h"
#include "graphics_fake_terminal.h"
#include "graphics_utility.h"
#include "memory_device.h"
#include "scripted_console.h"

namespace cirvel::graph {
namespace {

// One open graph serves all the palette sizes: the palette is passed to SetDrawColor on its own,
// so changing its Size is enough to move to the next case.
TEST(SetDrawColor, FoldsTheSuitesColoursIntoEachPaletteSize) {
  struct Case {
    std::uint8_t size;
    int green, light_red, yellow, white;
  };
  // Each row is a size and the indexes expected for colours 2, 12, 14 and 15, all below that size.
  // With 8 entries 12 becomes 4; with 4 entries 14 becomes 2 and so shares an index with green;
  // with 2 entries all four become 1.
  const Case cases[] = {{16, 2, 12, 14, 15}, {8, 2, 4, 6, 7}, {4, 2, 1, 2, 3}, {2, 1, 1, 1, 1}};
  test::ScriptedConsole console;
  MemoryDevices memory;
  Graph graph(console, memory.Opener());
  std::int16_t device = 0, mode = 0;
  graph.InitGraph(device, mode, "");
  for (const Case& c : cases) {
    PaletteType palette;
    palette.Size = c.size;
    const int colours[4] = {2, 12, 14, 15};
    const int expected[4] = {c.green, c.light_red, c.yellow, c.white};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(SetDrawColor(graph, palette, static_cast<std::uint8_t>(colours[i])), expected[i])
          << "colour " << colours[i] << " with " << int{c.size} << " entries";
      // The returned index must also be the graph's current colour, not just a computed value.
      EXPECT_EQ(GetColor(graph), expected[i]);
    }
  }
}

TEST(QuitGraphics, RestoresTextModeClosesTheDeviceAndExitsWithZero) {
  test::ScriptedConsole console;
  MemoryDevices memory;
  Graph graph(console, memory.Opener());
  std::int16_t device = 0, mode = 0;
  graph.InitGraph(device, mode, "");
  ASSERT_NE(memory.Current(), nullptr);
  // Stays -1 if QuitGraphics returns instead of halting, so the check for 0 below fails in that
  // case too.
  int code = -1;
  try {
    QuitGraphics(graph, console);
  } catch (const test::Halted& halted) {
    code = halted.code;
  }
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(IsOpen(graph));
  EXPECT_EQ(memory.Current(), nullptr);
}

// Counts overlapping matches, as the search resumes one character after each hit: "aa" occurs
// twice in "aaa".
std::size_t Occurrences(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// On the terminal, from the picture and from the set-up dialogue's text
// screen (where the device is open and the picture already left): the main
// screen and the cursor come back exactly once, since a second leave would
// restore a stale cursor over the dialogue.
TEST(QuitGraphics, LeavesThePictureOnTheTerminalExactlyOnce) {
  for (bool from_text_screen : {false, true}) {
    test::ConsoleWithTerminal console;
    console.terminal.environment["TERM"] = "xterm-256color";
    Graph graph(console, RealDevices(console));
    std::int16_t device = TerminalCharacterDevice, mode = 0;
    graph.InitGraph(device, mode, "");
    ASSERT_EQ(device, TerminalCharacterDevice);
    // This already leaves the picture, so the quit that follows must not write the leaving
    // sequences again.
    if (from_text_screen) graph.RestoreCrtMode();
    int code = -1;
    try {
      QuitGraphics(graph, console);
    } catch (const test::Halted& halted) {
      code = halted.code;
    }
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(IsOpen(graph));
    // The counts cover everything written since InitGraph: 1049l leaves the alternate screen and
    // 25h shows the cursor.
    EXPECT_EQ(Occurrences(console.terminal.written, "\x1b[?1049l"), 1u) << from_text_screen;
    EXPECT_EQ(Occurrences(console.terminal.written, "\x1b[?25h"), 1u) << from_text_screen;
  }
}

TEST(QuitGraphics, OnlyExitsWhenTheDeviceIsNotOpen) {
  test::ScriptedConsole console;
  // The one failure is spent on InitGraph, which reports it as a negative device.
  MemoryDevices memory({.failures = 1});
  Graph graph(console, memory.Opener());
  std::int16_t device = 0, mode = 0;
  graph.InitGraph(device, mode, "");
  ASSERT_LT(device, 0);
  int code = -1;
  try {
    QuitGraphics(graph, console);
  } catch (const test::Halted& halted) {
    code = halted.code;
  }
  EXPECT_EQ(code, 0);
  // The transcript spans the failed InitGraph as well as the exit, so neither may leave anything
  // in it.
  EXPECT_EQ(console.Transcript(), "");
}

}  // namespace
}  // namespace cirvel::graph
