// One explorer frame for n = 15000 (the elimination, the picture with its
// ~75000 key polls, and the presentation), on the memory device (640 x 480)
// and on the terminal devices (160 x 50 cells of 10 x 20 pixels), with the
// keys coming from a real pseudo-terminal. Every frame ends with Right, so
// each iteration draws a new f and the devices send a changed picture.
// Beside them, the pixel devices' presentation alone of the same pictures.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string_view>
#include <string>

#include "explore.h"
#include "explorer_keys.h"
#include "graphics_utility.h"
#include "memory_device.h"
#include "pictures.h"
#include "pseudo_terminal.h"
#include "setup_graphics.h"
#include "sink_terminal.h"
#include "terminal_characters.h"
#include "terminal_console.h"
#include "terminal_pixels.h"

namespace {

using namespace cirvel;

enum class Target { Memory, Sixel, Kitty, Iterm2, Braille, HalfBlocks };

graph::DeviceOpener OpenerFor(Target target, test::SinkTerminal& terminal,
                              graph::MemoryDevices& memory) {
  using graph::PixelProtocol;
  using graph::SymbolKind;
  const auto pixels = [&terminal](PixelProtocol protocol) -> graph::DeviceOpener {
    return [&terminal, protocol](std::int16_t& device, std::int16_t& mode) {
      device = graph::TerminalPixelDevice;
      mode = 0;
      return graph::OpenTerminalPixelDevice(terminal, mode, protocol);
    };
  };
  const auto characters = [&terminal](SymbolKind symbols) -> graph::DeviceOpener {
    return [&terminal, symbols](std::int16_t& device, std::int16_t& mode) {
      device = graph::TerminalCharacterDevice;
      mode = 0;
      return graph::OpenTerminalCharacterDevice(terminal, mode, symbols);
    };
  };
  switch (target) {
    case Target::Memory: return memory.Opener();
    case Target::Sixel: return pixels(PixelProtocol::Sixel);
    case Target::Kitty: return pixels(PixelProtocol::Kitty);
    case Target::Iterm2: return pixels(PixelProtocol::Iterm2);
    case Target::Braille: return characters(SymbolKind::Braille);
    case Target::HalfBlocks: return characters(SymbolKind::HalfBlocks);
  }
  return memory.Opener();
}

ExplorerState State;
GraphicsPermutation Arrays;

// Runs `frames` on an explorer set up for n = 15000 and the benchmark's m
// on the target's device, 160 x 50 cells of 10 x 20 pixels.
void WithExplorer(benchmark::State& state, Target target, PictureRoutine picture,
                  const std::function<void(Explorer&, test::SinkTerminal&)>& frames) {
  test::PseudoTerminal pty;
  const int null_output = ::open("/dev/null", O_WRONLY);
  {
    TerminalConsole console(pty.Terminal(), null_output);
    test::SinkTerminal terminal({50, 160, 1600, 1000});
    graph::MemoryDevices memory;
    graph::Graph graph(console, OpenerFor(target, terminal, memory));
    Dialogue dialogue(console, [] {});
    const ExplorerProgram program{Texts::Cirvel4Title, picture};
    Explorer explorer{dialogue, graph, State, Arrays, program};

    GraphicsScreen& screen = State.screen;
    screen.DeviceNumber = screen.ModeNumber = 0;
    graph.InitGraph(screen.DeviceNumber, screen.ModeNumber, "");
    if (screen.DeviceNumber < 0) {
      state.SkipWithError("the device did not open");
    } else {
      MeasureScreen(graph, screen);
      graph.SetGraphMode(screen.ModeNumber);
      if (screen.Palette.Size > 8) graph.SetBkColor(1);
      State.problem = {15000, static_cast<std::int16_t>(state.range(0)), 1};
      State.mapping = FitCircle(screen.MaxX, screen.MaxY, screen.AspectRatio, screen.CircleMargin);
      // The key that ends each picture is typed while it waits, after the
      // frame has been presented.
      constexpr std::string_view Right = "\x1b[C";
      console.SetBeforeWait([&] {
        graph.Present();
        pty.Type(Right);
      });
      frames(explorer, terminal);
    }
    console.SetBeforeWait({});
  }
  ::close(null_output);
}

void BM_ExplorerFrame(benchmark::State& state, Target target, PictureRoutine picture) {
  WithExplorer(state, target, picture, [&](Explorer& explorer, test::SinkTerminal& terminal) {
    for (auto _ : state) {
      benchmark::DoNotOptimize(ExploreOnce(explorer));
    }
    state.counters["bytes/frame"] = benchmark::Counter(
        static_cast<double>(terminal.Written()) / static_cast<double>(state.iterations()));
  });
}

// The presentation alone of one such picture, drawn once, on a pixel
// device of its own that keeps its buffers from frame to frame as the
// program's does; and its cost per pixel of the frame.
void BM_EncodeFrame(benchmark::State& state, Target target, PictureRoutine picture) {
  const graph::PixelProtocol protocol = target == Target::Sixel   ? graph::PixelProtocol::Sixel
                                        : target == Target::Kitty ? graph::PixelProtocol::Kitty
                                                                  : graph::PixelProtocol::Iterm2;
  WithExplorer(state, target, picture, [&](Explorer& explorer, test::SinkTerminal& terminal) {
    ExploreOnce(explorer);
    const graph::Framebuffer frame = explorer.graph.Screen();
    test::SinkTerminal sink(terminal.WindowSize());
    std::unique_ptr<graph::Device> device = graph::OpenTerminalPixelDevice(sink, 0, protocol);
    device->EnterGraphics();
    const std::size_t entered = sink.Written();
    for (auto _ : state) device->Present(frame, graph::TextLayer{});
    state.counters["bytes/frame"] =
        benchmark::Counter(static_cast<double>(sink.Written() - entered) /
                           static_cast<double>(state.iterations()));
    state.counters["ns/pixel"] = benchmark::Counter(
        static_cast<double>(frame.width) * frame.height * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  });
}

void Register() {
  struct Named {
    const char* name;
    Target target;
  };
  const Named targets[] = {{"Memory", Target::Memory},   {"Sixel", Target::Sixel},
                           {"Kitty", Target::Kitty},     {"Iterm2", Target::Iterm2},
                           {"Braille", Target::Braille}, {"HalfBlocks", Target::HalfBlocks}};
  const std::pair<const char*, PictureRoutine> pictures[] = {{"Solution", DrawSolution},
                                                             {"Orbits", DrawOrbits}};
  const auto at_every_m = [](benchmark::internal::Benchmark* b) {
    b->ArgName("m")->Arg(2)->Arg(10)->Arg(100)->Arg(1000)->Arg(7500)->Arg(9120)->Arg(15000)->Arg(
        32767);
  };
  for (const auto& [picture_name, picture] : pictures)
    for (const Named& t : targets)
      benchmark::RegisterBenchmark(
          (std::string("BM_ExplorerFrame/") + picture_name + "/" + t.name).c_str(),
          [target = t.target, routine = picture](benchmark::State& s) {
            BM_ExplorerFrame(s, target, routine);
          })
          ->Apply(at_every_m)
          ->Unit(benchmark::kMillisecond);
  for (const auto& [picture_name, picture] : pictures)
    for (const Named& t : targets)
      if (t.target == Target::Sixel || t.target == Target::Kitty || t.target == Target::Iterm2)
        benchmark::RegisterBenchmark(
            (std::string("BM_EncodeFrame/") + picture_name + "/" + t.name).c_str(),
            [target = t.target, routine = picture](benchmark::State& s) {
              BM_EncodeFrame(s, target, routine);
            })
            ->Apply(at_every_m)
            ->Unit(benchmark::kMillisecond);
}

const bool Registered = (Register(), true);

}  // namespace
