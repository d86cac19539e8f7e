// What libchafa's terminal database knows of the terminal the environment
// names, and the other facts the environment tells.
#pragma once

#include "graphics/core/device_kinds.h"

namespace cirvel {
class TerminalAccess;
}  // namespace cirvel

namespace cirvel::graphics {

// The protocol libchafa's terminal database finds in the environment
// (TERM, TERM_PROGRAM, ...), read through the terminal's Environment.
PixelProtocol ProtocolFromEnvironment(TerminalAccess& terminal);

// TERM=linux: the Linux console, whose font has no braille and which has no
// alternate screen.
bool IsLinuxConsole(TerminalAccess& terminal);

// libchafa works on one thread here; called before any other use of it.
void StartChafa();

}  // namespace cirvel::graphics
