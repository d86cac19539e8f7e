#include "graphics/platform_devices.h"

#include "graphics/detection.h"

namespace cirvel::graphics {

DeviceOpener PlatformDevices(GraphicsHooks& console) { return RealDevices(console); }

}  // namespace cirvel::graphics
