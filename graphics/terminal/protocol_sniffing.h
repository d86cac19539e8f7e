// What libchafa's terminal database knows of the terminal the environment
// names, and the other facts the environment tells.
#pragma once

#include <string>

#include "console/graphics_hooks.h"
#include "graphics/core/device_kinds.h"

namespace cirvel::graphics::terminal {

// The protocol libchafa's terminal database finds in the environment
// (TERM, TERM_PROGRAM, ...), read through the terminal's Environment.
core::PixelProtocol ProtocolFromEnvironment(console::TerminalAccess& terminal);

// TERM=linux: the Linux console, whose font has no braille and which has no
// alternate screen.
// Whether libchafa is there or not.
inline bool IsLinuxConsole(console::TerminalAccess& terminal) {
  return terminal.Environment("TERM") == "linux";
}

// libchafa works on one thread here; called before any other use of it.
void StartChafa();

}  // namespace cirvel::graphics::terminal
