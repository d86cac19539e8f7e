// The terminal's pixels: sixel images, or PNG files through the kitty or
// iTerm2 protocol, in graphics mode on the alternate screen.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/core/device_kinds.h"

namespace cirvel::console {
class TerminalAccess;
}  // namespace cirvel::console

namespace cirvel::graphics::core {
class Device;
}  // namespace cirvel::graphics::core

namespace cirvel::graphics::terminal {

std::unique_ptr<core::Device> OpenTerminalPixelDevice(console::TerminalAccess& terminal,
                                                      std::int16_t mode,
                                                      core::PixelProtocol protocol);

}  // namespace cirvel::graphics::terminal
