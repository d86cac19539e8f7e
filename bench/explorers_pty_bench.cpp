// Cirvel4 and Cirvel5 end to end on a pseudo-terminal, read back through a
// terminal emulator, on every terminal device: the time from typing Right
// until the last byte of the next picture has arrived, for n = 15000 at
// several m, on a terminal of 160 x 50 and of 384 x 108 cells of 10 x 20
// pixels (1600 x 1000 and a 4K screen's 3840 x 2160). Each case types 40
// keys and reports the median and the largest time, and beside them the
// median time of the same pictures drawn here on a memory device of the
// device's own size and font: the part of a frame that is neither the
// device's encoding nor the bytes.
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
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/dialogue.h"
#include "console/graphics_hooks.h"
#include "explorer/explorer_state.h"
#include "explorer/explorer_texts.h"
#include "explorer/pictures.h"
#include "explorer/screen_mapping.h"
#include "explorer/setup_graphics.h"
#include "graphics/core/device.h"
#include "graphics/core/device_kinds.h"
#include "graphics/core/graph.h"
#include "graphics/core/memory_device.h"
#include "graphics/terminal/characters.h"
#include "graphics/terminal/pixels.h"
#include "josephus/problem.h"
#include "josephus/rank_elimination.h"
#include "suite/program_elimination.h"
#include "tests/support/answer_pause.h"
#include "tests/support/pty_screen.h"
#include "tests/support/scripted_console.h"

namespace {

using namespace cirvel;

constexpr int N = 15000;
constexpr int Keys = 40;
constexpr std::string_view Right = "\x1b[C";

enum class Device { Sixel, Kitty, Iterm2, Braille, HalfBlocks };

struct DeviceCase {
  const char* name;
  Device device;
  // What makes detection choose the device: the terminal's name in the
  // terminal database, or the Linux console's half blocks.
  std::vector<std::string> environment;
  graphics::core::PixelProtocol protocol = graphics::core::PixelProtocol::None;
};

const DeviceCase Devices[] = {
    {"Sixel", Device::Sixel, {"TERM=foot"}, graphics::core::PixelProtocol::Sixel},
    {"Kitty", Device::Kitty, {"TERM=xterm-kitty"}, graphics::core::PixelProtocol::Kitty},
    {"Iterm2", Device::Iterm2, {"TERM_PROGRAM=iTerm.app"}, graphics::core::PixelProtocol::Iterm2},
    {"Braille", Device::Braille, {}},
    {"HalfBlocks", Device::HalfBlocks, {"TERM=linux"}},
};

struct TerminalCase {
  const char* name;
  int rows, columns, pixel_width, pixel_height;
};

const TerminalCase Terminals[] = {
    {"1600x1000", 50, 160, 1600, 1000},
    {"3840x2160", 108, 384, 3840, 2160},
};

struct ProgramCase {
  const char* name;
  const char* binary;
  explorer::ExplorerProgram program;
};

const ProgramCase Programs[] = {
    {"Cirvel4", "Cirvel4", {explorer::Texts::Cirvel4Title, explorer::DrawSolution}},
    {"Cirvel5", "Cirvel5", {explorer::Texts::Cirvel5Title, explorer::DrawOrbits}},
};

// The programs of this build, or of the folder CIRVEL_BENCH_BIN names: a
// build of other flags (the shipped one) measured beside this one.
std::string ProgramPath(const char* binary) {
  const char* folder = std::getenv("CIRVEL_BENCH_BIN");
  return std::string(folder && *folder ? folder : CIRVEL_BINARY_DIR "/bin") + "/" + binary;
}

// "(1, a, b" or "(1)": the start of the cycle of 1 under i -> selected_at[i].
std::string CycleStart(int m, int f) {
  static josephus::GraphicsPermutation arrays;
  josephus::EliminateByCost(N, m, f, arrays.object_at.data(), arrays.selected_at.data(),
                            josephus::NoPoll{});
  std::string text = "(1";
  for (int x = arrays.selected_at[1], shown = 0; x != 1 && shown < 2;
       x = arrays.selected_at[x], ++shown)
    text += ", " + std::to_string(x);
  if (arrays.selected_at[1] == 1) text += ")";
  return text;
}

// The terminal the program sees, as far as a pixel device asks: its size,
// no answers to queries, and the bytes of the last write kept.
class ImageCapture final : public console::TerminalAccess {
 public:
  explicit ImageCapture(const TerminalCase& terminal)
      : size_{terminal.rows, terminal.columns, terminal.pixel_width, terminal.pixel_height} {}
  const std::string& Last() const { return last_; }

  Size WindowSize() override { return size_; }
  void WriteRaw(std::string_view bytes) override { last_.assign(bytes); }
  std::string Query(std::string_view, const std::function<bool(std::string_view)>&, int) override {
    return {};
  }
  void EnterPictureScreen() override {}
  void LeavePictureScreen() override {}
  std::string Environment(const char*) override { return {}; }

 private:
  Size size_;
  std::string last_;
};

// The device the program opens on that terminal, opened here.
std::unique_ptr<graphics::core::Device> OpenDevice(console::TerminalAccess& terminal,
                                                   const DeviceCase& device) {
  switch (device.device) {
    case Device::Braille:
      return graphics::terminal::OpenTerminalCharacterDevice(terminal, 0,
                                                             graphics::core::SymbolKind::Braille);
    case Device::HalfBlocks:
      return graphics::terminal::OpenTerminalCharacterDevice(
          terminal, 0, graphics::core::SymbolKind::HalfBlocks);
    default: return graphics::terminal::OpenTerminalPixelDevice(terminal, 0, device.protocol);
  }
}

// The pictures the program draws for (N, m, f): the same set-up dialogue
// and pictures, drawn here on the device of the same terminal (the images
// it sends), or on a memory device of that device's size and font.
class ExpectedImages {
 public:
  ExpectedImages(const explorer::ExplorerProgram& program, const TerminalCase& terminal,
                 const DeviceCase& device, bool memory, int m)
      : capture_(terminal),
        graph_(console_,
               [this, &device, memory](std::int16_t& number, std::int16_t& mode) {
                 std::unique_ptr<graphics::core::Device> opened = OpenDevice(capture_, device);
                 number = opened->Info().device;
                 mode = opened->Info().mode;
                 if (!memory) return opened;
                 return std::unique_ptr<graphics::core::Device>(
                     std::make_unique<graphics::core::MemoryDevice>(opened->Info()));
               }),
        dialogue_(console_, [] {}),
        arrays_(std::make_unique<josephus::GraphicsPermutation>()),
        program_(program),
        explorer_{dialogue_, graph_, state_, *arrays_, program_} {
    console_.Script(" " + std::to_string(N) + "\r" + std::to_string(m) + "\r1\r");
    explorer::SetUpGraphics(explorer_);
    const explorer::GraphicsScreen& screen = state_.screen;
    state_.mapping =
        explorer::FitCircle(screen.max_x, screen.max_y, screen.aspect_ratio, screen.circle_margin);
  }

  // The elimination and picture of (N, m, f) and the presentation before
  // the wait for the key; the time they took.
  std::chrono::duration<double> Draw(int f) {
    const auto start = std::chrono::steady_clock::now();
    state_.problem.f = static_cast<std::int16_t>(f);
    suite::RunElimination(state_.problem, *arrays_, suite::ExplorerElimination, dialogue_);
    console_.Script("x");
    program_.picture(explorer_);
    return std::chrono::steady_clock::now() - start;
  }

  // The bytes of the picture of (N, m, f) as the device presents it before
  // waiting for the key: the image after the cursor's move home.
  std::string Image(int f) {
    Draw(f);
    const std::string& frame = capture_.Last();
    const std::size_t home = frame.find("\x1b[H");
    return home == std::string::npos ? frame : frame.substr(home + 3);
  }

 private:
  test::ScriptedConsole console_;
  ImageCapture capture_;
  graphics::core::Graph graph_;
  console::Dialogue dialogue_;
  explorer::ExplorerState state_;
  std::unique_ptr<josephus::GraphicsPermutation> arrays_;
  explorer::ExplorerProgram program_;
  explorer::Explorer explorer_;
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

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t half = values.size() / 2;
  return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

void BM_KeyAnsweredOnTerminal(benchmark::State& state, const ProgramCase& program,
                              const TerminalCase& terminal, const DeviceCase& device) {
  const int m = static_cast<int>(state.range(0));
  const bool pixels = device.protocol != graphics::core::PixelProtocol::None;
  std::unique_ptr<ExpectedImages> expected;
  if (pixels)
    expected = std::make_unique<ExpectedImages>(program.program, terminal, device, false, m);
  ExpectedImages memory(program.program, terminal, device, true, m);
  std::vector<std::string> environment = {"DISPLAY=", "WAYLAND_DISPLAY="};
  environment.insert(environment.end(), device.environment.begin(), device.environment.end());
  // No desktop to open a window on, so detection picks the terminal.
  test::PtyScreen screen({ProgramPath(program.binary)}, terminal.rows, terminal.columns,
                         environment, 0, terminal.pixel_width, terminal.pixel_height);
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
  // A character picture's status line and cyclic notation stay on the rows
  // of the first picture; reading only those rows keeps the emulator's
  // screen of 40000 cells from being read whole at every piece of output.
  int status_row = -1, cycles_row = -1;
  const auto on_row = [&](int row, const std::string& text) {
    return screen.Row(row).find(text) != std::string::npos;
  };
  const auto shown = [&](std::size_t from) {
    if (pixels)
      return screen.WaitUntil([&] { return EndsWith(screen.Output(), from, image); }, 60000);
    if (status_row < 0)
      return screen.WaitForText(status, 60000) && screen.WaitForText(cycles, 60000);
    return screen.WaitUntil(
        [&] { return on_row(cycles_row, cycles) && on_row(status_row, status); }, 60000);
  };
  int f = 1;
  prepare(f);
  if (!shown(first_frame)) {
    return state.SkipWithError(
        ("the first picture did not come; the screen shows\n" + screen.ScreenText()).c_str());
  }
  if (!pixels) {
    status_row = screen.RowWith(status);
    cycles_row = screen.RowWith(cycles);
  }

  std::size_t bytes = 0;
  std::vector<double> times, memory_times;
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
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - typed).count();
    state.SetIterationTime(took);
    times.push_back(took * 1e3);
    bytes += screen.Output().size() - from;
    // The memory device's picture of the same triple, between two keys.
    memory_times.push_back(memory.Draw(f).count() * 1e3);
  }
  state.counters["bytes/frame"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
  const double median = Median(times), memory_median = Median(memory_times);
  state.counters["median_ms"] = median;
  state.counters["max_ms"] = *std::max_element(times.begin(), times.end());
  state.counters["memory_ms"] = memory_median;
  state.counters["x_memory"] = median / memory_median;
  screen.Send("\x1b");
  screen.WaitExit();
}

void Register() {
  for (const TerminalCase& terminal : Terminals)
    for (const ProgramCase& program : Programs)
      for (const DeviceCase& device : Devices)
        benchmark::RegisterBenchmark((std::string("BM_KeyAnsweredOnTerminal/") + terminal.name +
                                      "/" + program.name + "/" + device.name)
                                         .c_str(),
                                     [&program, &terminal, &device](benchmark::State& s) {
                                       BM_KeyAnsweredOnTerminal(s, program, terminal, device);
                                     })
            ->ArgName("m")
            ->Arg(2)
            ->Arg(5)
            ->Arg(12)
            ->Arg(7500)
            ->UseManualTime()
            ->Iterations(Keys)
            ->Unit(benchmark::kMillisecond);
}

const bool Registered = (Register(), true);

}  // namespace
