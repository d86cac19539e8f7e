// The devices the programs open, as the platform they were built for has
// them: on a terminal the real devices and their detection (detection.h),
// in a web page the page's own canvas beside them (graphics/canvas/canvas_device.h).
#pragma once

#include "graphics/core/device.h"

namespace cirvel::console {
class GraphicsHooks;
}  // namespace cirvel::console

namespace cirvel::graphics {

core::DeviceOpener PlatformDevices(console::GraphicsHooks& console);

}  // namespace cirvel::graphics
