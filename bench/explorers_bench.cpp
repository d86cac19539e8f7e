// One explorer frame for n = 15000 (the elimination, the picture with its
// ~75000 key polls, and the presentation), on the memory device (640 x 480
// unless told otherwise), on the terminal devices (160 x 50 cells of
// 10 x 20 pixels) and in a window of 1024 x 768 (mode 3, enlarged by the
// whole factor the display allows) on the display DISPLAY names, with the
// keys coming from a real pseudo-terminal. Every frame ends with Right, so
// each iteration draws a new f and the devices send a changed picture.
// Beside them, the pixel devices' presentation alone of the same pictures,
// kitty's also through shared memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <utility>

#include "console/console.h"
#include "console/dialogue.h"
#include "console/graphics_hooks.h"
#include "explorer/explore.h"
#include "explorer/explorer_state.h"
#include "explorer/explorer_texts.h"
#include "explorer/pictures.h"
#include "explorer/screen_mapping.h"
#include "explorer/setup_graphics.h"
#include "graphics/core/device.h"
#include "graphics/core/device_kinds.h"
#include "graphics/core/graph.h"
#include "graphics/core/palette.h"
#include "graphics/core/raster.h"
#include "graphics/terminal/characters.h"
#include "graphics/terminal/pixels.h"
#include "graphics/window/device.h"
#include "josephus/problem.h"
#include "terminal/terminal_console.h"
#include "tests/support/memory_devices.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/sink_terminal.h"

namespace {

using namespace cirvel;

enum class Target { Memory, Sixel, Kitty, Iterm2, Braille, HalfBlocks, Window };

graphics::core::DeviceOpener OpenerFor(Target target, test::SinkTerminal& terminal,
                                       test::MemoryDevices& memory) {
  using graphics::core::PixelProtocol;
  using graphics::core::SymbolKind;
  const auto pixels = [&terminal](PixelProtocol protocol) -> graphics::core::DeviceOpener {
    return [&terminal, protocol](std::int16_t& device, std::int16_t& mode) {
      device = graphics::core::TerminalPixelDevice;
      mode = 0;
      return graphics::terminal::OpenTerminalPixelDevice(terminal, mode, protocol);
    };
  };
  const auto characters = [&terminal](SymbolKind symbols) -> graphics::core::DeviceOpener {
    return [&terminal, symbols](std::int16_t& device, std::int16_t& mode) {
      device = graphics::core::TerminalCharacterDevice;
      mode = 0;
      return graphics::terminal::OpenTerminalCharacterDevice(terminal, mode, symbols);
    };
  };
  switch (target) {
    case Target::Memory: return memory.Opener();
    case Target::Sixel: return pixels(PixelProtocol::Sixel);
    case Target::Kitty: return pixels(PixelProtocol::Kitty);
    case Target::Iterm2: return pixels(PixelProtocol::Iterm2);
    case Target::Braille: return characters(SymbolKind::Braille);
    case Target::HalfBlocks: return characters(SymbolKind::HalfBlocks);
    case Target::Window:
      return [](std::int16_t& device, std::int16_t& mode) {
        device = graphics::core::WindowDevice;
        mode = 3;
        return graphics::window::OpenWindowDevice(mode);
      };
  }
  return memory.Opener();
}

explorer::ExplorerState State;
josephus::GraphicsPermutation Arrays;

// 160 x 50 cells of 10 x 20 pixels, unless CIRVEL_BENCH_TERMINAL gives
// "ROWS COLUMNS CELL_WIDTH CELL_HEIGHT": a frame for the screen of a
// terminal elsewhere, such as the web page's, to compare with.
console::TerminalAccess::Size BenchTerminalSize() {
  int rows = 50, columns = 160, cell_width = 10, cell_height = 20;
  if (const char* given = std::getenv("CIRVEL_BENCH_TERMINAL")) {
    if (std::sscanf(given, "%d %d %d %d", &rows, &columns, &cell_width, &cell_height) != 4) {
      std::fprintf(stderr,
                   "CIRVEL_BENCH_TERMINAL is \"ROWS COLUMNS CELL_WIDTH CELL_HEIGHT\", not \"%s\"\n",
                   given);
      std::exit(2);
    }
  }
  return {rows, columns, columns * cell_width, rows * cell_height};
}

// The memory device's screen: 640 x 480 with the 8 x 8 font, unless
// CIRVEL_BENCH_MEMORY gives "WIDTH HEIGHT FONT_SCALE": as many pixels as a
// screen elsewhere, such as the web page's canvas, to compare with.
test::MemorySettings BenchMemorySettings() {
  test::MemorySettings settings;
  if (const char* given = std::getenv("CIRVEL_BENCH_MEMORY")) {
    int width = 0, height = 0, scale = 0;
    if (std::sscanf(given, "%d %d %d", &width, &height, &scale) != 3 || width <= 0 || height <= 0 ||
        scale <= 0) {
      std::fprintf(stderr, "CIRVEL_BENCH_MEMORY is \"WIDTH HEIGHT FONT_SCALE\", not \"%s\"\n",
                   given);
      std::exit(2);
    }
    settings.info.width = width;
    settings.info.height = height;
    settings.info = graphics::core::FontScaled(settings.info, scale);
  }
  return settings;
}

// Runs `frames` on an explorer set up for n = 15000 and the benchmark's m
// on the target's device (BenchTerminalSize).
void WithExplorer(benchmark::State& state, Target target, explorer::PictureRoutine picture,
                  const std::function<void(explorer::Explorer&, test::SinkTerminal&)>& frames) {
  test::PseudoTerminal pty;
  const int null_output = ::open("/dev/null", O_WRONLY);
  {
    terminal::TerminalConsole console(pty.Terminal(), null_output);
    test::SinkTerminal terminal(BenchTerminalSize());
    test::MemoryDevices memory(BenchMemorySettings());
    graphics::core::Graph graph(console, OpenerFor(target, terminal, memory));
    console::Dialogue dialogue(console, [] {});
    const explorer::ExplorerProgram program{explorer::Texts::Cirvel4Title, picture};
    explorer::Explorer explorer{dialogue, graph, State, Arrays, program};

    explorer::GraphicsScreen& screen = State.screen;
    screen.device_number = screen.mode_number = 0;
    graph.InitGraph(screen.device_number, screen.mode_number);
    if (screen.device_number < 0) {
      state.SkipWithError("the device did not open");
    } else {
      explorer::MeasureScreen(graph, screen);
      graph.SetGraphMode();
      if (screen.palette.size > 8) graph.SetBkColor(1);
      State.problem = {15000, static_cast<std::int16_t>(state.range(0)), 1};
      State.mapping = explorer::FitCircle(screen.max_x, screen.max_y, screen.aspect_ratio,
                                          screen.circle_margin);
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

void BM_ExplorerFrame(benchmark::State& state, Target target, explorer::PictureRoutine picture) {
  WithExplorer(
      state, target, picture, [&](explorer::Explorer& explorer, test::SinkTerminal& terminal) {
        for (auto _ : state) {
          benchmark::DoNotOptimize(explorer::ExploreOnce(explorer));
        }
        state.counters["bytes/frame"] = benchmark::Counter(static_cast<double>(terminal.Written()) /
                                                           static_cast<double>(state.iterations()));
      });
}

// kitty on this machine, as far as a pixel device can tell: it reads the
// shared-memory object it is asked to check, and removes each image's
// object as kitty does once it has read it. Counts the bytes written.
class LocalKitty final : public console::TerminalAccess {
 public:
  explicit LocalKitty(Size size) : size_(size) {}
  std::size_t Written() const { return written_; }

  Size WindowSize() override { return size_; }
  void WriteRaw(std::string_view bytes) override {
    written_ += bytes.size();
    for (std::size_t at = bytes.find("t=s,"); at != std::string_view::npos;
         at = bytes.find("t=s,", at + 1))
      Remove(bytes, at);
  }
  std::string Query(std::string_view request, const std::function<bool(std::string_view)>&,
                    int) override {
    const std::size_t at = request.find("a=q,t=s,");
    if (at == std::string_view::npos) return {};
    Remove(request, at);
    return "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c";
  }
  void EnterPictureScreen() override {}
  void LeavePictureScreen() override {}
  std::string Environment(const char*) override { return {}; }

 private:
  // The object named by the base64 text after the first ';' past `at`.
  static void Remove(std::string_view bytes, std::size_t at) {
    const std::size_t start = bytes.find(';', at) + 1, end = bytes.find('\x1b', start);
    std::string name;
    int bits = 0, value = 0;
    for (char c : bytes.substr(start, end - start)) {
      static constexpr std::string_view Alphabet =
          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
      const std::size_t digit = Alphabet.find(c);
      if (digit == std::string_view::npos) continue;
      value = value << 6 | static_cast<int>(digit);
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        name.push_back(static_cast<char>((value >> bits) & 255));
      }
    }
    ::shm_unlink(name.c_str());
  }

  Size size_;
  std::size_t written_ = 0;
};

// The presentation alone of one such picture, drawn once, on a pixel
// device of its own that keeps its buffers from frame to frame as the
// program's does; and its cost per pixel of the frame. `shared` puts the
// device on kitty on this machine, which takes the images in shared memory.
void BM_EncodeFrame(benchmark::State& state, Target target, explorer::PictureRoutine picture,
                    bool shared) {
  const graphics::core::PixelProtocol protocol =
      target == Target::Sixel   ? graphics::core::PixelProtocol::Sixel
      : target == Target::Kitty ? graphics::core::PixelProtocol::Kitty
                                : graphics::core::PixelProtocol::Iterm2;
  WithExplorer(
      state, target, picture, [&](explorer::Explorer& explorer, test::SinkTerminal& terminal) {
        explorer::ExploreOnce(explorer);
        const graphics::core::Framebuffer frame = explorer.graph.Screen();
        test::SinkTerminal sink(terminal.WindowSize());
        LocalKitty kitty(terminal.WindowSize());
        console::TerminalAccess& shown_on =
            shared ? static_cast<console::TerminalAccess&>(kitty) : sink;
        std::unique_ptr<graphics::core::Device> device =
            graphics::terminal::OpenTerminalPixelDevice(shown_on, 0, protocol);
        device->EnterGraphics();
        const auto written = [&] { return shared ? kitty.Written() : sink.Written(); };
        const std::size_t entered = written();
        for (auto _ : state) device->Present(frame, graphics::core::TextLayer{});
        state.counters["bytes/frame"] = benchmark::Counter(
            static_cast<double>(written() - entered) / static_cast<double>(state.iterations()));
        state.counters["ns/pixel"] =
            benchmark::Counter(static_cast<double>(frame.width) * frame.height *
                                   static_cast<double>(state.iterations()),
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
                           {"Braille", Target::Braille}, {"HalfBlocks", Target::HalfBlocks},
                           {"Window", Target::Window}};
  const std::pair<const char*, explorer::PictureRoutine> pictures[] = {
      {"Solution", explorer::DrawSolution}, {"Orbits", explorer::DrawOrbits}};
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
      for (bool shared : {false, true}) {
        const bool pixels =
            t.target == Target::Sixel || t.target == Target::Kitty || t.target == Target::Iterm2;
        if (!pixels || (shared && t.target != Target::Kitty)) continue;
        benchmark::RegisterBenchmark(
            (std::string("BM_EncodeFrame/") + picture_name + "/" + t.name +
             (shared ? "SharedMemory" : ""))
                .c_str(),
            [target = t.target, routine = picture, shared](benchmark::State& s) {
              BM_EncodeFrame(s, target, routine, shared);
            })
            ->Apply(at_every_m)
            ->Unit(benchmark::kMillisecond);
      }
}

const bool Registered = (Register(), true);

}  // namespace
