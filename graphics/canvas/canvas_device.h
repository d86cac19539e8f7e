// The page's own pixels: the framebuffer shown on a canvas laid over the
// terminal's cells at the screen's physical pixels (the cells' CSS size
// times devicePixelRatio), one picture pixel on one physical pixel, with
// the 8 × 8 font drawn at the ratio's whole multiple so that texts keep
// their size. It is the page's device 2, the terminal's pixels, in the
// terminal devices' three modes; a change of ratio is measured like a
// resize. The text console stays the page's terminal.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/core/device.h"

namespace cirvel::console {
class TerminalAccess;
}  // namespace cirvel::console

namespace cirvel::graphics::canvas {

// What the page's canvas offers in `mode` (0..2) as the page measures it
// now; false for another mode.
bool WebCanvasInfo(std::int16_t mode, core::DeviceInfo& info);

std::unique_ptr<core::Device> OpenWebCanvasDevice(console::TerminalAccess& terminal,
                                                  std::int16_t mode);

}  // namespace cirvel::graphics::canvas
