#include "graphics/platform_devices.h"

#include "graphics/detection.h"

namespace cirvel::graph {

DeviceOpener PlatformDevices(GraphicsHooks& console) { return RealDevices(console); }

}  // namespace cirvel::graph
