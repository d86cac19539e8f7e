/*
 * Passes on the opener RealDevices makes for the console, adding nothing.
 */
#include "graphics/platform_devices.h"

#include "graphics/detection.h"

namespace cirvel::graphics {

core::DeviceOpener PlatformDevices(console::GraphicsHooks& console) { return RealDevices(console); }

}  // namespace cirvel::graphics
