// The Graph interface on the memory device: defaults, modes, presentation.
#include <gtest/gtest.h>

#include "devices_memory.h"
#include "graph.h"
#include "scripted_console.h"

namespace cirvel::graph {
namespace {

// The members' order matters: graph is built from console and memory, so both must be declared
// before it. The constructor opens the graphics at once, and InitGraph writes its answer into
// device and mode.
struct Opened {
  test::ScriptedConsole console;
  MemoryDevices memory;
  Graph graph;
  std::int16_t device = 0, mode = 0;
  explicit Opened(MemorySettings settings = {})
      : memory(settings), graph(console, memory.Opener()) {
    graph.InitGraph(device, mode, "");
  }
};

TEST(GraphInterface, InitGraphReportsTheOpenedDeviceWithDefaultSettings) {
  Opened g;
  EXPECT_EQ(g.device, 9);
  EXPECT_EQ(g.mode, 2);
  // The largest coordinates are one less than the 640 x 480 size.
  EXPECT_EQ(g.graph.GetMaxX(), 639);
  EXPECT_EQ(g.graph.GetMaxY(), 479);
  EXPECT_EQ(g.graph.GetColor(), 15);
  EXPECT_EQ(g.graph.GetBkColor(), 0);
  EXPECT_EQ(g.graph.GetX(), 0);
  EXPECT_EQ(g.graph.GetY(), 0);
  EXPECT_TRUE(g.graph.InGraphicsMode());
}

}  // namespace
}  // namespace cirvel::graph
