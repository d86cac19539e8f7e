// The terminal's pixels: sixel images, or PNG files through the kitty or
// iTerm2 protocol, in graphics mode on the alternate screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "device.h"
#include "device_kinds.h"
#include "graphics_hooks.h"

namespace cirvel::graph {

std::unique_ptr<Device> OpenTerminalPixelDevice(TerminalAccess& terminal, std::int16_t mode,
                                                PixelProtocol protocol);

// The bytes the device writes for one frame, for tests and fuzzers.
// `columns` x `rows` is the terminal's size in cells.
std::string EncodePixelFrame(const Framebuffer& pixels, const PaletteType& palette,
                             PixelProtocol protocol, int columns, int rows, int cell_width,
                             int cell_height);

}  // namespace cirvel::graph
