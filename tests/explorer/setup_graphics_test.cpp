// QuitGraphics, the explorers' way out.
#include "explorer/setup_graphics.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include "graphics/core/device_kinds.h"
#include "graphics/core/graph.h"
#include "graphics/detection.h"
#include "tests/support/graph_inspection.h"
#include "tests/support/graphics_fake_terminal.h"
#include "tests/support/halted.h"
#include "tests/support/memory_devices.h"
#include "tests/support/scripted_console.h"

namespace cirvel::explorer {
namespace {

// The code QuitGraphics ends the process with (the tests' consoles halt by
// throwing); -1 if it returned.
int ExitCodeOfQuitting(graphics::core::Graph& graph, console::Console& console) {
  try {
    QuitGraphics(graph, console);
  } catch (const test::Halted& halted) {
    return halted.code;
  }
  return -1;
}

TEST(QuitGraphics, RestoresTextModeClosesTheDeviceAndExitsWithZero) {
  test::ScriptedConsole console;
  test::MemoryDevices memory;
  graphics::core::Graph graph(console, memory.Opener());
  std::int16_t device = 0, mode = 0;
  graph.InitGraph(device, mode);
  ASSERT_NE(memory.Current(), nullptr);
  EXPECT_EQ(ExitCodeOfQuitting(graph, console), 0);
  EXPECT_FALSE(test::IsOpen(graph));
  EXPECT_EQ(memory.Current(), nullptr);
}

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
    graphics::core::Graph graph(console, graphics::RealDevices(console));
    std::int16_t device = graphics::core::TerminalCharacterDevice, mode = 0;
    graph.InitGraph(device, mode);
    ASSERT_EQ(device, graphics::core::TerminalCharacterDevice);
    if (from_text_screen) graph.RestoreCrtMode();
    EXPECT_EQ(ExitCodeOfQuitting(graph, console), 0);
    EXPECT_FALSE(test::IsOpen(graph));
    EXPECT_EQ(Occurrences(console.terminal.written, "\x1b[?1049l"), 1u) << from_text_screen;
    EXPECT_EQ(Occurrences(console.terminal.written, "\x1b[?25h"), 1u) << from_text_screen;
  }
}

TEST(QuitGraphics, OnlyExitsWhenTheDeviceIsNotOpen) {
  test::ScriptedConsole console;
  test::MemoryDevices memory({.failures = 1});
  graphics::core::Graph graph(console, memory.Opener());
  std::int16_t device = 0, mode = 0;
  graph.InitGraph(device, mode);
  ASSERT_LT(device, 0);
  EXPECT_EQ(ExitCodeOfQuitting(graph, console), 0);
  EXPECT_EQ(console.Transcript(), "");
}

}  // namespace
}  // namespace cirvel::explorer
