// What tests read of a Graph beyond what the programs ask of it: its
// settings, its pixels and text cells, whether a device is open and in
// graphics mode; and a clock of their own for its presentations.
//
// A test draws on the memory device (memory_devices.h) like this:
//
//   #include "graph_inspection.h"
//   #include "memory_devices.h"
//   cirvel::test::ScriptedConsole console;
//   cirvel::graphics::MemoryDevices memory({.info = {.device = 9, .mode = 2,
//                                              .width = 640, .height = 480}});
//   cirvel::graphics::Graph graph(console, memory.Opener());
//   std::int16_t device = 0, mode = 0;
//   graph.InitGraph(device, mode);   // device, mode: 9, 2 by default
//   graph.LineTo(10, 0);
//   EXPECT_EQ(PixelAt(graph, 10, 0), 15);
//
// MemoryDevices' settings choose the size, xasp, palette and the numbers
// reported, and `failures` makes that many InitGraph calls fail first;
// memory.Requests() lists every (device, mode) asked for and
// memory.Current() is the device now open (presentations, mode changes).
#pragma once

#include <memory>
#include <utility>

#include "graphics/core/device.h"
#include "graphics/core/graph.h"
#include "graphics/core/presentation_pacing.h"
#include "graphics/core/raster.h"

namespace cirvel::test {

struct GraphInspection {
  static int Colour(const graphics::core::Graph& graph) { return graph.colour_; }
  static int Background(const graphics::core::Graph& graph) { return graph.background_; }
  static int Thickness(const graphics::core::Graph& graph) { return graph.thickness_; }
  static const graphics::core::TextLayer& Text(const graphics::core::Graph& graph) {
    return graph.text_;
  }
  static bool Open(const graphics::core::Graph& graph) { return graph.device_ != nullptr; }
  static bool InGraphics(const graphics::core::Graph& graph) { return graph.in_graphics_; }
  static void SetClock(graphics::core::Graph& graph,
                       graphics::core::PresentationPacing::Clock clock) {
    graph.pacing_.SetClock(std::move(clock));
  }
};

inline int GetColor(const graphics::core::Graph& graph) { return GraphInspection::Colour(graph); }
inline int GetBkColor(const graphics::core::Graph& graph) {
  return GraphInspection::Background(graph);
}
inline int GetThickness(const graphics::core::Graph& graph) {
  return GraphInspection::Thickness(graph);
}

// The palette index at a pixel (0 outside).
inline int PixelAt(const graphics::core::Graph& graph, int x, int y) {
  return graph.Screen().At(x, y);
}
// The text layer of a device whose text is its own characters.
inline const graphics::core::TextLayer& TextCells(const graphics::core::Graph& graph) {
  return GraphInspection::Text(graph);
}
// The character written at a text cell of a character device, or 0.
inline char TextAt(const graphics::core::Graph& graph, int column, int row) {
  const graphics::core::TextLayer& text = TextCells(graph);
  if (column < 0 || row < 0 || column >= text.columns || row >= text.rows) return 0;
  return text.At(column, row).ch;
}
inline bool IsOpen(const graphics::core::Graph& graph) { return GraphInspection::Open(graph); }
inline bool InGraphicsMode(const graphics::core::Graph& graph) {
  return GraphInspection::InGraphics(graph);
}

// Milliseconds on a monotonic clock, in place of the real one.
inline void SetClock(graphics::core::Graph& graph,
                     graphics::core::PresentationPacing::Clock clock) {
  GraphInspection::SetClock(graph, std::move(clock));
}

}  // namespace cirvel::test
