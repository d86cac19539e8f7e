// The size of the terminal's character cells in pixels, asked of the
// terminal itself.
#pragma once

#include "graphics_hooks.h"
#include "terminal_modes.h"

namespace cirvel::graph {

// The pixels of one of the terminal's cells: its answer to the cell-size
// query (CSI 16 t), else its text area's size (CSI 14 t) over its cells,
// else the window-size ioctl's pixels over its cells; unknown when none
// gives a sane size. The answers come first because xterm's ioctl counts
// its inner border in. Each query goes alone: an answer followed by
// another one would be taken for typed keys.
CellSize CellSizeOf(TerminalAccess& terminal, const TerminalAccess::Size& size);

}  // namespace cirvel::graph
