/*
 * Makes an opener that holds its own copy of the info, so the caller's may go away first.
 */
#include "graphics/core/memory_device.h"

#include <cstdint>
#include <memory>

namespace cirvel::graphics::core {

DeviceOpener MemoryDeviceOpener(const DeviceInfo& info) {
  return [info](std::int16_t& device, std::int16_t& mode) -> std::unique_ptr<Device> {
    device = info.device;
    mode = info.mode;
    return std::make_unique<MemoryDevice>(info);
  };
}

}  // namespace cirvel::graphics::core
