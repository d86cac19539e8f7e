// The console the process talks through, as the platform it was built for
// makes it: the terminal's (terminal_console.cpp) or the web page's (web/).
// The programs reach it only through this, so that their code is the same
// on every platform.
#pragma once

#include <functional>

namespace cirvel::console {

class Console;
class GraphicsHooks;

// One console seen from both sides: the text every program writes and
// reads, and what the graphics layer asks of it.
struct ProcessConsole {
  Console& text;
  GraphicsHooks& graphics;
};

// Called once, at start-up; later calls return the same console.
ProcessConsole OpenProcessConsole();

// The processors this process may run threads on, as its platform tells:
// on a terminal the machine's, narrowed by the CPU affinity mask; in a web
// page the browser's count where the page may share memory with workers,
// else 1. At least 1.
int AvailableProcessors();

// Runs `start`, which starts helper threads, so that they leave to the
// console's own thread what the platform keeps for it: a thread is born
// with the signal mask of the thread that starts it.
void StartHelperThreads(const std::function<void()>& start);

}  // namespace cirvel::console
