// Cirvel4 and Cirvel5 end to end on a pseudo-terminal, read back through a
// terminal emulator, on every terminal device: the time from typing Right
// until the last byte of the next picture has arrived, for n = 15000 at
// several m, on a terminal of 160 x 50 cells of 10 x 20 pixels.
//
// The emulator shows characters only. A character picture is complete when
// the screen shows its status line and the start of its cyclic notation,
// which is drawn last and stands on the bottom rows, written last. A pixel
// picture is complete when the bytes of the image the device sends for that
// triple have arrived: the same picture drawn here, in this process, on a
// pixel device of the same terminal size, gives the image byte for byte, so
// an image sent while the picture was still being drawn does not count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "answer_pause.h"
#include "device.h"
#include "device_kinds.h"
#include "dialogue.h"
#include "explorer_state.h"
#include "graph.h"
#include "graphics_hooks.h"
#include "pictures.h"
#include "problem.h"
#include "program_elimination.h"
#include "pty_screen.h"
#include "rank_elimination.h"
#include "screen_mapping.h"
#include "scripted_console.h"
#include "setup_graphics.h"
#include "terminal_pixels.h"
#include "explorer_texts.h"

namespace {

using namespace cirvel;

constexpr int N = 15000;
constexpr int Rows = 50, Columns = 160, PixelWidth = 1600, PixelHeight = 1000;
constexpr std::string_view Right = "\x1b[C";

enum class Device { Sixel, Kitty, Iterm2, Braille, HalfBlocks };

struct DeviceCase {
  const char* name;
  Device device;
  // What makes detection choose the device: the terminal's name in the
  // terminal database, or the Linux console's half blocks.
  std::vector<std::string> environment;
  graph::PixelProtocol protocol = graph::PixelProtocol::None;
};

const DeviceCase Devices[] = {
    {"Sixel", Device::Sixel, {"TERM=foot"}, graph::PixelProtocol::Sixel},
    {"Kitty", Device::Kitty, {"TERM=xterm-kitty"}, graph::PixelProtocol::Kitty},
    {"Iterm2", Device::Iterm2, {"TERM_PROGRAM=iTerm.app"}, graph::PixelProtocol::Iterm2},
    {"Braille", Device::Braille, {}},
    {"HalfBlocks", Device::HalfBlocks, {"TERM=linux"}},
};

struct ProgramCase {
  const char* name;
  const char* binary;
  ExplorerProgram program;
};

const ProgramCase Programs[] = {
    {"Cirvel4", CIRVEL_BINARY_DIR "/bin/Cirvel4", {Texts::Cirvel4Title, DrawSolution}},
    {"Cirvel5", CIRVEL_BINARY_DIR "/bin/Cirvel5", {Texts::Cirvel5Title, DrawOrbits}},
};

// "(1, a, b" or "(1)": the start of the cycle of 1 under i -> SelectedAt[i].
std::string CycleStart(int m, int f) {
  static GraphicsPermutation arrays;
  EliminateByCost(N, m, f, arrays.ObjectAt.data(), arrays.SelectedAt.data(), NoPoll{});
  std::string text = "(1";
  for (int x = arrays.SelectedAt[1], shown = 0; x != 1 && shown < 2;
       x = arrays.SelectedAt[x], ++shown)
    text += ", " + std::to_string(x);
  if (arrays.SelectedAt[1] == 1) text += ")";
  return text;
}

// The terminal the program sees, as far as a pixel device asks: its size,
// no answers to queries, and the bytes of the last write kept.
class ImageCapture final : public TerminalAccess {
 public:
  const std::string& Last() const { return last_; }

  Size WindowSize() override { return {Rows, Columns, PixelWidth, PixelHeight}; }
  void WriteRaw(std::string_view bytes) override { last_.assign(bytes); }
  std::string Query(std::string_view, const std::function<bool(std::string_view)>&, int) override {
    return {};
  }
  void EnterPictureScreen() override {}
  void LeavePictureScreen() override {}
  std::string Environment(const char*) override { return {}; }

 private:
  std::string last_;
};

// The images the program sends for (N, m, f): the same set-up dialogue and
// pictures, drawn here on a pixel device of the same terminal.
class ExpectedImages {
 public:
  ExpectedImages(const ExplorerProgram& program, graph::PixelProtocol protocol, int m)
      : graph_(console_,
               [this, protocol](std::int16_t& device, std::int16_t& mode) {
                 device = graph::TerminalPixelDevice;
                 mode = 0;
                 return graph::OpenTerminalPixelDevice(capture_, mode, protocol);
               }),
        dialogue_(console_, [] {}),
        arrays_(std::make_unique<GraphicsPermutation>()),
        program_(program),
        explorer_{dialogue_, graph_, state_, *arrays_, program_} {
    console_.Script(" " + std::to_string(N) + "\r" + std::to_string(m) + "\r1\r");
    SetUpGraphics(explorer_);
    const GraphicsScreen& screen = state_.screen;
    state_.mapping = FitCircle(screen.MaxX, screen.MaxY, screen.AspectRatio, screen.CircleMargin);
  }

  // The bytes of the picture of (N, m, f) as the device presents it before
  // waiting for the key: the image after the cursor's move home.
  std::string Image(int f) {
    state_.problem.f = static_cast<std::int16_t>(f);
    RunElimination(state_.problem, *arrays_, ExplorerElimination, dialogue_);
    console_.Script("x");
    program_.picture(explorer_);
    const std::string& frame = capture_.Last();
    const std::size_t home = frame.find("\x1b[H");
    return home == std::string::npos ? frame : frame.substr(home + 3);
  }

 private:
  test::ScriptedConsole console_;
  ImageCapture capture_;
  graph::Graph graph_;
  Dialogue dialogue_;
  ExplorerState state_;
  std::unique_ptr<GraphicsPermutation> arrays_;
  ExplorerProgram program_;
  Explorer explorer_;
};

bool EndsWith(const std::string& text, std::size_t from, const std::string& end) {
  if (text.size() < from + end.size()) return false;
  // The image's last bytes differ from frame to frame far more often than
  // its first, and are compared first.
  const std::size_t at = text.size() - end.size();
  const std::size_t tail = std::min<std::size_t>(end.size(), 64);
  return text.compare(text.size() - tail, tail, end, end.size() - tail, tail) == 0 &&
         text.compare(at, end.size(), end) == 0;
}

void BM_KeyAnsweredOnTerminal(benchmark::State& state, const ProgramCase& program,
                              const DeviceCase& device) {
  const int m = static_cast<int>(state.range(0));
  const bool pixels = device.protocol != graph::PixelProtocol::None;
  std::unique_ptr<ExpectedImages> expected;
  if (pixels) expected = std::make_unique<ExpectedImages>(program.program, device.protocol, m);
  std::vector<std::string> environment = {"DISPLAY=", "WAYLAND_DISPLAY="};
  environment.insert(environment.end(), device.environment.begin(), device.environment.end());
  // No desktop to open a window on, so detection picks the terminal.
  test::PtyScreen screen({program.binary}, Rows, Columns, environment, 0, PixelWidth, PixelHeight);
  if (!test::AnswerPause(screen, "Input n, the total number of objects"))
    return state.SkipWithError("no set-up dialogue");
  screen.Send(std::to_string(N) + "\r");
  screen.WaitForText("Input m, positions to move for each choice");
  screen.Send(std::to_string(m) + "\r");
  screen.WaitForText("Input f, object number to select first");
  const std::size_t first_frame = screen.Output().size();
  screen.Send("1\r");

  // Whether the picture of `f`, whose bytes start after `from`, is shown.
  std::string image, status, cycles;
  const auto prepare = [&](int f) {
    if (pixels) {
      image = expected->Image(f);
    } else {
      status = "f = " + std::to_string(f);
      cycles = CycleStart(m, f);
    }
  };
  const auto shown = [&](std::size_t from) {
    return pixels ? screen.WaitUntil([&] { return EndsWith(screen.Output(), from, image); }, 60000)
                  : screen.WaitForText(status, 60000) && screen.WaitForText(cycles, 60000);
  };
  int f = 1;
  prepare(f);
  if (!shown(first_frame)) {
    return state.SkipWithError(
        ("the first picture did not come; the screen shows\n" + screen.ScreenText()).c_str());
  }

  std::size_t bytes = 0;
  for (auto _ : state) {
    prepare(++f);
    const std::size_t from = screen.Output().size();
    const auto typed = std::chrono::steady_clock::now();
    screen.Send(Right);
    if (!shown(from))
      return state.SkipWithError(("the picture of f = " + std::to_string(f) +
                                  " did not follow the key; the screen shows\n" +
                                  screen.ScreenText())
                                     .c_str());
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - typed).count());
    bytes += screen.Output().size() - from;
  }
  state.counters["bytes/frame"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
  screen.Send("\x1b");
  screen.WaitExit();
}

void Register() {
  for (const ProgramCase& program : Programs)
    for (const DeviceCase& device : Devices)
      benchmark::RegisterBenchmark(
          (std::string("BM_KeyAnsweredOnTerminal/") + program.name + "/" + device.name).c_str(),
          [&program, &device](benchmark::State& s) {
            BM_KeyAnsweredOnTerminal(s, program, device);
          })
          ->ArgName("m")
          ->Arg(2)
          ->Arg(10)
          ->Arg(100)
          ->Arg(1000)
          ->Arg(7500)
          ->Arg(9120)
          ->Arg(15000)
          ->Arg(32767)
          ->UseManualTime()
          ->Iterations(20)
          ->Unit(benchmark::kMillisecond);
}

const bool Registered = (Register(), true);

}  // namespace
