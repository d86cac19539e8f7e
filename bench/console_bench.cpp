// KeyWaiting as a long elimination calls it after every selection, on a
// real pseudo-terminal.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <unistd.h>

#include "terminal_console.h"

namespace {

struct PseudoTerminal {
  int master = -1, slave = -1;
  PseudoTerminal() { ::openpty(&master, &slave, nullptr, nullptr, nullptr); }
  ~PseudoTerminal() {
    ::close(slave);
    ::close(master);
  }
};

void BM_KeyWaitingNothingTyped(benchmark::State& state) {
  PseudoTerminal pty;
  cirvel::TerminalConsole console(pty.slave, pty.slave);
  bool seen = false;
  for (auto _ : state) {
    seen |= console.KeyWaiting();
    benchmark::DoNotOptimize(seen);
  }
  if (seen) state.SkipWithError("a key appeared from nowhere");
}
BENCHMARK(BM_KeyWaitingNothingTyped);

void BM_KeyWaitingKeyAlreadyRead(benchmark::State& state) {
  PseudoTerminal pty;
  cirvel::TerminalConsole console(pty.slave, pty.slave);
  if (::write(pty.master, "x", 1) != 1) state.SkipWithError("cannot type into the terminal");
  while (!console.KeyWaiting()) {
  }
  for (auto _ : state) benchmark::DoNotOptimize(console.KeyWaiting());
}
BENCHMARK(BM_KeyWaitingKeyAlreadyRead);

}  // namespace
