// SetDrawColour: the suite's colours in every palette size.
#include <gtest/gtest.h>

#include <cstdint>

#include "explorer/drawing_colour.h"
#include "graphics/core/graph.h"
#include "graphics/core/palette.h"
#include "tests/support/graph_inspection.h"
#include "tests/support/memory_devices.h"
#include "tests/support/scripted_console.h"

namespace cirvel::explorer {
namespace {

TEST(SetDrawColour, FoldsTheSuitesColoursIntoEachPaletteSize) {
  struct Case {
    std::uint8_t size;
    int green, light_red, yellow, white;
  };
  // The expected entry is the colour modulo the palette size, with 0 raised to 1. With 4 entries,
  // 12 leaves 0 and becomes 1, 14 leaves 2 and 15 leaves 3; with 2 entries all four colours end at
  // 1.
  const Case cases[] = {{16, 2, 12, 14, 15}, {8, 2, 4, 6, 7}, {4, 2, 1, 2, 3}, {2, 1, 1, 1, 1}};
  test::ScriptedConsole console;
  test::MemoryDevices memory;
  graphics::core::Graph graph(console, memory.Opener());
  std::int16_t device = 0, mode = 0;
  graph.InitGraph(device, mode);
  for (const Case& c : cases) {
    graphics::core::PaletteType palette;
    // Only the size is filled in, as the folding is tested against nothing else in the palette.
    palette.size = c.size;
    const int colours[4] = {2, 12, 14, 15};
    const int expected[4] = {c.green, c.light_red, c.yellow, c.white};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(SetDrawColour(graph, palette, static_cast<std::uint8_t>(colours[i])), expected[i])
          << "colour " << colours[i] << " with " << int{c.size} << " entries";
      // The returned colour must also be the one now set in the graph, not merely a computed
      // number.
      EXPECT_EQ(test::GetColor(graph), expected[i]);
    }
  }
}

}  // namespace
}  // namespace cirvel::explorer
