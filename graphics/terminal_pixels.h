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

}  // namespace cirvel::graph
