// KeyWaiting as a long elimination calls it after every selection, on a
// real pseudo-terminal.
#include <benchmark/benchmark.h>

#include "terminal/terminal_console.h"
#include "tests/support/pseudo_terminal.h"

namespace {

void BM_KeyWaitingNothingTyped(benchmark::State& state) {
  cirvel::test::PseudoTerminal pty;
  cirvel::terminal::TerminalConsole console(pty.Terminal(), pty.Terminal());
  bool seen = false;
  for (auto _ : state) {
    // Or-ing keeps a true from any iteration until the check after the loop, so the timed path has
    // no branch on it.
    seen |= console.KeyWaiting();
    benchmark::DoNotOptimize(seen);
  }
  if (seen) state.SkipWithError("a key appeared from nowhere");
}
BENCHMARK(BM_KeyWaitingNothingTyped);

void BM_KeyWaitingKeyQueued(benchmark::State& state) {
  cirvel::test::PseudoTerminal pty;
  cirvel::terminal::TerminalConsole console(pty.Terminal(), pty.Terminal());
  pty.Type("x");
  // Spins until the typed key is seen, so that the timed calls below start with it already
  // waiting. One key is typed for all iterations, and nothing here reads it.
  while (!console.KeyWaiting()) {
  }
  for (auto _ : state) benchmark::DoNotOptimize(console.KeyWaiting());
}
BENCHMARK(BM_KeyWaitingKeyQueued);

}  // namespace
