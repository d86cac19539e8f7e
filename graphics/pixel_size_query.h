// The terminal's size in pixels, asked for when the kernel does not know it.
#pragma once

#include "graphics_hooks.h"

namespace cirvel::graph {

// The terminal's pixel size, from the window-size ioctl or else from its
// answer to a size query. The query goes alone: an answer followed by
// another one would be taken for typed keys.
TerminalAccess::Size PixelSizeOf(TerminalAccess& terminal);

}  // namespace cirvel::graph
