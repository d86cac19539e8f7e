// Cirvel4 end to end on a pseudo-terminal, read back through a terminal
// emulator: the time from typing Right until the screen shows the whole
// next picture (its status line and the start of its cyclic notation, which
// is drawn last), for n = 15000 at several m.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "answer_pause.h"
#include "pty_screen.h"
#include "rank_elimination.h"

namespace {

constexpr int N = 15000;

// "(1, a, b" or "(1)": the start of the cycle of 1 under i -> SelectedAt[i].
std::string CycleStart(int m, int f) {
  static cirvel::GraphicsPermutation arrays;
  cirvel::EliminateByCost(N, m, f, arrays.ObjectAt.data(), arrays.SelectedAt.data(),
                          cirvel::NoPoll{});
  std::string text = "(1";
  for (int x = arrays.SelectedAt[1], shown = 0; x != 1 && shown < 2; x = arrays.SelectedAt[x], ++shown)
    text += ", " + std::to_string(x);
  if (arrays.SelectedAt[1] == 1) text += ")";
  return text;
}

void BM_KeyAnsweredOnTerminal(benchmark::State& state) {
  const int m = static_cast<int>(state.range(0));
  // No desktop to open a window on, so detection picks the terminal.
  cirvel::test::PtyScreen screen({CIRVEL_BINARY_DIR "/bin/Cirvel4"}, 43, 132,
                                 {"DISPLAY=", "WAYLAND_DISPLAY="});
  if (!cirvel::test::AnswerPause(screen, "Input n, the total number of objects")) {
    return state.SkipWithError("no set-up dialogue");
  }
  screen.Send(std::to_string(N) + "\r");
  screen.WaitForText("Input m, positions to move for each choice");
  screen.Send(std::to_string(m) + "\r");
  screen.WaitForText("Input f, object number to select first");
  screen.Send("1\r");
  if (!screen.WaitForText("f = 1", 60000) || !screen.WaitForText(CycleStart(m, 1), 60000))
    return state.SkipWithError("no picture");

  int f = 1;
  for (auto _ : state) {
    ++f;
    const std::string status = "f = " + std::to_string(f);
    const std::string cycles = CycleStart(m, f);
    const auto typed = std::chrono::steady_clock::now();
    screen.Send("\x1b[C");
    if (!screen.WaitForText(status, 60000) || !screen.WaitForText(cycles, 60000))
      return state.SkipWithError(("the picture did not follow the key: no " + status + " and " +
                                  cycles + " on\n" + screen.ScreenText())
                                     .c_str());
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - typed).count());
  }
  screen.Send("\x1b");
  screen.WaitExit();
}
BENCHMARK(BM_KeyAnsweredOnTerminal)
    ->ArgName("m")
    ->Arg(2)
    ->Arg(7500)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
