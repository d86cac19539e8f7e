// The console the process talks through, as the platform it was built for
// makes it: the terminal's (terminal_console.cpp) or the web page's (web/).
// The programs reach it only through this, so that their code is the same
// on every platform.
#pragma once

namespace cirvel {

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

}  // namespace cirvel
