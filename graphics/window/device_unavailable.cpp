// A build without SDL2: no display is ever found and no window opens, so
// detection goes on to the terminal's devices, and a window asked for by
// number fails as on a machine without a display.
#include "graphics/window/device.h"

#include <cstdint>
#include <memory>

#include "graphics/core/device.h"
#include "graphics/window/display.h"

namespace cirvel::graphics::window {

bool ProbeDisplay(int&, int&) { return false; }

std::unique_ptr<core::Device> OpenWindowDevice(std::int16_t, bool) { return nullptr; }

}  // namespace cirvel::graphics::window
