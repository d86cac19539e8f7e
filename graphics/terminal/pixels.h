// The terminal's pixels: sixel images, or PNG files through the kitty or
// iTerm2 protocol, in graphics mode on the alternate screen.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/core/device_kinds.h"

namespace cirvel {
class TerminalAccess;
}  // namespace cirvel

namespace cirvel::graphics {

class Device;

std::unique_ptr<Device> OpenTerminalPixelDevice(TerminalAccess& terminal, std::int16_t mode,
                                                PixelProtocol protocol);

}  // namespace cirvel::graphics
