#include "platform_devices.h"

#include "detection.h"

namespace cirvel::graph {

DeviceOpener PlatformDevices(GraphicsHooks& console) { return RealDevices(console); }

}  // namespace cirvel::graph
