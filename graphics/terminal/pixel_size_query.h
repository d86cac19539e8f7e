// The size of the terminal's character cells in pixels, asked of the
// terminal itself.
#pragma once

#include "console/graphics_hooks.h"
#include "graphics/terminal/modes.h"

namespace cirvel::graphics::terminal {

// Where a cell's size was learnt. A terminal that changed its size is asked
// the same way again, and one that answered nothing is not asked again.
enum class CellSizeSource { Unknown, CellQuery, AreaQuery, WindowPixels };

struct MeasuredCell {
  CellSize cell;
  CellSizeSource source = CellSizeSource::Unknown;
};

// The pixels of one of the terminal's cells: its answer to the cell-size
// query (CSI 16 t), else its text area's size (CSI 14 t) over its cells,
// else the window-size ioctl's pixels over its cells; unknown when none
// gives a sane size. The answers come first because xterm's ioctl counts
// its inner border in, which a picture of whole cells must not. Each query
// goes with a device-attributes query behind it, whose answer ends the wait
// for one that never comes; a terminal that answers neither is not asked
// the next.
MeasuredCell CellSizeOf(console::TerminalAccess& terminal,
                        const console::TerminalAccess::Size& size);

// The cell's shape, for the character device: the ioctl's pixels when it
// gives them (a border changes the shape by a hair and costs no query),
// else the two answers in the same order.
MeasuredCell CellShapeOf(console::TerminalAccess& terminal,
                         const console::TerminalAccess::Size& size);

// The largest sixel image the terminal shows, when it tells (xterm: 1000 x
// 1000 unless set otherwise); no limit but the device's own otherwise.
ImageLimit SixelLimitOf(console::TerminalAccess& terminal);

// The cell's size on the terminal's new `size`, learnt from `source` as
// before; unknown stays unknown.
CellSize CellSizeAgain(console::TerminalAccess& terminal, const console::TerminalAccess::Size& size,
                       CellSizeSource source);

}  // namespace cirvel::graphics::terminal
