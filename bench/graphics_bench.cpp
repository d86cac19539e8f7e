// Raster cost of a large picture's short lines and long chords, and the presentation of a
// full 640 x 480 frame on each device. The presented frames alternate
// between two different pictures, as stepping through the triples does, so
// a device that sends only what changed still sends a whole frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "console/graphics_hooks.h"
#include "graphics/core/device.h"
#include "graphics/core/device_kinds.h"
#include "graphics/core/graph.h"
#include "graphics/core/raster.h"
#include "graphics/terminal/characters.h"
#include "graphics/terminal/pixels.h"
#include "graphics/window/device.h"
#include "tests/support/memory_devices.h"
#include "tests/support/scripted_console.h"
#include "tests/support/sink_terminal.h"

namespace cirvel::graphics {
namespace {

// A picture with n = 15000 has three short lines per object: a tick, a chord
// (often short for small m) and an arrowhead.
constexpr int ShortLines = 45000;

void BM_PlotShortLines(benchmark::State& state) {
  core::Framebuffer screen;
  screen.Resize(640, 480);
  const int thickness = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < ShortLines; ++i) {
      int x = 100 + (i * 37) % 440, y = 40 + (i * 53) % 400;
      core::PlotLine(screen, x, y, x + (i % 13) - 6, y + (i % 11) - 5, 14, thickness);
    }
    benchmark::DoNotOptimize(screen.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * ShortLines);
}
BENCHMARK(BM_PlotShortLines)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// 15000 chords between objects about 0.39 of a turn apart, as the skips
// of a large m fall, on a circle of `radius` about the middle of a 640 x 480
// screen.
std::vector<std::array<int, 4>> ChordsOnCircle(double radius) {
  constexpr int Chords = 15000;
  std::vector<std::array<int, 4>> ends;
  for (int i = 0; i < Chords; ++i) {
    const double from = i * 0.000418879, to = from + 2.45 + (i % 97) * 0.0021;
    ends.push_back({320 + static_cast<int>(radius * std::sin(from)),
                    240 - static_cast<int>(radius * std::cos(from)),
                    320 + static_cast<int>(radius * std::sin(to)),
                    240 - static_cast<int>(radius * std::cos(to))});
  }
  return ends;
}

// Each chord in a colour of its own.
void PlotInTurningColours(core::Framebuffer& screen, const std::vector<std::array<int, 4>>& ends) {
  int colour = 0;
  for (const auto& e : ends)
    core::PlotLine(screen, e[0], e[1], e[2], e[3], static_cast<std::uint8_t>(1 + colour++ % 15), 1);
}

// A picture with n = 15000 at a large m: a chord between two objects far
// apart on the circle for every object, on a 640 x 480 screen. Counted per
// pixel, since the walk is what it measures.
void BM_PlotChordsAcrossTheCircle(benchmark::State& state) {
  core::Framebuffer screen;
  screen.Resize(640, 480);
  const std::vector<std::array<int, 4>> ends = ChordsOnCircle(200);
  long long pixels = 0;
  for (const auto& e : ends) pixels += std::max(std::abs(e[2] - e[0]), std::abs(e[3] - e[1])) + 1;
  for (auto _ : state) {
    PlotInTurningColours(screen, ends);
    benchmark::DoNotOptimize(screen.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * pixels);
}
BENCHMARK(BM_PlotChordsAcrossTheCircle)->Unit(benchmark::kMillisecond);

// The floor under the walk of a long steep line: one byte stored in every
// row, down every seventh column of a 640 x 480 screen, with nothing to
// compute but the address. Counted per store, to set beside the chords'
// rate per pixel.
void BM_StoreOneBytePerRow(benchmark::State& state) {
  core::Framebuffer screen;
  screen.Resize(640, 480);
  long long stores = 0;
  for (auto _ : state) {
    for (int x = 0; x < screen.width; x += 7) {
      std::uint8_t* p = screen.pixels.data() + x;
      for (int y = 0; y < screen.height; ++y) p[static_cast<std::ptrdiff_t>(y) * screen.width] = 14;
      benchmark::ClobberMemory();
      stores += screen.height;
    }
  }
  state.SetItemsProcessed(stores);
}
BENCHMARK(BM_StoreOneBytePerRow)->Unit(benchmark::kMicrosecond);

// The same chords on a circle twice as large as the screen, as a window
// made smaller than the picture shows them: most run off one edge or two,
// and only their steps on screen are walked. Counted per pixel lit.
void BM_PlotChordsPastTheEdges(benchmark::State& state) {
  core::Framebuffer screen;
  screen.Resize(640, 480);
  const std::vector<std::array<int, 4>> ends = ChordsOnCircle(400);
  long long pixels = 0;
  {
    core::Framebuffer lit;
    for (const auto& e : ends) {
      lit.Resize(640, 480);
      core::PlotLine(lit, e[0], e[1], e[2], e[3], 1, 1);
      pixels += std::count(lit.pixels.begin(), lit.pixels.end(), 1);
    }
  }
  for (auto _ : state) {
    PlotInTurningColours(screen, ends);
    benchmark::DoNotOptimize(screen.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * pixels);
}
BENCHMARK(BM_PlotChordsPastTheEdges)->Unit(benchmark::kMillisecond);

// The same short lines through the interface, as MoveTo and LineTo on the
// memory device: the current position, the clipping, the count of drawing
// calls that paces the presentations (a clock read every so many calls)
// and the presentations that fall due while drawing.
void BM_GraphShortLines(benchmark::State& state) {
  test::ScriptedConsole console;
  test::MemoryDevices memory;
  core::Graph graph(console, memory.Opener());
  std::int16_t device = 0, mode = 0;
  graph.InitGraph(device, mode);
  for (auto _ : state) {
    for (int i = 0; i < ShortLines; ++i) {
      int x = 100 + (i * 37) % 440, y = 40 + (i * 53) % 400;
      graph.MoveTo(x, y);
      graph.LineTo(x + (i % 13) - 6, y + (i % 11) - 5);
    }
  }
  state.SetItemsProcessed(state.iterations() * ShortLines);
}
BENCHMARK(BM_GraphShortLines)->Unit(benchmark::kMillisecond);

// Two thousand lines; `variant` moves every one of them.
core::Framebuffer FullFrame(int variant) {
  core::Framebuffer frame;
  frame.Resize(640, 480);
  frame.Fill(1);
  for (int i = 0; i < 2000; ++i)
    core::PlotLine(frame, (i * 37 + variant * 5) % 640, (i * 53) % 480, (i * 91) % 640,
                   (i * 17 + variant * 3) % 480, static_cast<std::uint8_t>(2 + (i % 4) * 4), 1);
  return frame;
}

void Present(benchmark::State& state, core::Device& device, const core::TextLayer& text) {
  const core::Framebuffer frames[2] = {FullFrame(0), FullFrame(1)};
  device.EnterGraphics();
  int shown = 0;
  for (auto _ : state) {
    device.Present(frames[shown], text);
    shown ^= 1;
  }
  device.LeaveGraphics();
}

void BM_PresentMemory(benchmark::State& state) {
  test::RecordingMemoryDevice device(core::DeviceInfo{}, std::make_shared<int>(0));
  Present(state, device, core::TextLayer{});
}
BENCHMARK(BM_PresentMemory)->Unit(benchmark::kMillisecond);

void BM_PresentWindow(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::unique_ptr<core::Device> window = window::OpenWindowDevice(1, true);
  if (!window) {
    state.SkipWithError("no SDL window");
    return;
  }
  Present(state, *window, core::TextLayer{});
}
BENCHMARK(BM_PresentWindow)->Unit(benchmark::kMillisecond);

void BM_PresentPixels(benchmark::State& state, core::PixelProtocol protocol) {
  // A terminal of 10 x 20 pixel cells with room for the whole frame.
  test::SinkTerminal terminal({25, 64, 640, 500});
  std::unique_ptr<core::Device> device = terminal::OpenTerminalPixelDevice(terminal, 0, protocol);
  Present(state, *device, core::TextLayer{});
  state.SetBytesProcessed(static_cast<std::int64_t>(terminal.Written()));
}
BENCHMARK_CAPTURE(BM_PresentPixels, Sixel, core::PixelProtocol::Sixel)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PresentPixels, Kitty, core::PixelProtocol::Kitty)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PresentPixels, Iterm2, core::PixelProtocol::Iterm2)
    ->Unit(benchmark::kMillisecond);

void BM_PresentCharacters(benchmark::State& state, core::SymbolKind symbols) {
  // Exactly 640 x 480 device pixels: 320 x 120 braille cells, 640 x 240 half blocks.
  console::TerminalAccess::Size size = symbols == core::SymbolKind::Braille
                                           ? console::TerminalAccess::Size{120, 320, 0, 0}
                                           : console::TerminalAccess::Size{240, 640, 0, 0};
  test::SinkTerminal terminal(size);
  std::unique_ptr<core::Device> device = terminal::OpenTerminalCharacterDevice(
      terminal, symbols == core::SymbolKind::Braille ? 3 : 4, symbols);
  const core::DeviceInfo& info = device->Info();
  core::TextLayer text{(info.width + info.char_width - 1) / info.char_width,
                       (info.height + info.char_height - 1) / info.char_height,
                       {}};
  text.cells.resize(static_cast<std::size_t>(text.columns) * text.rows);
  Present(state, *device, text);
}
BENCHMARK_CAPTURE(BM_PresentCharacters, Braille, core::SymbolKind::Braille)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PresentCharacters, HalfBlocks, core::SymbolKind::HalfBlocks)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cirvel::graphics
