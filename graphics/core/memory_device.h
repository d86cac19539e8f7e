// A device that draws into memory alone: the Graph's framebuffer is the
// whole picture, read back through Graph::Screen(). The snapshots and the
// page's frame tool draw on it. It has no number a user can type.
#pragma once

#include "graphics/core/device.h"

namespace cirvel::graphics::core {

struct Framebuffer;

// What a memory device reports unless told otherwise: device 9, mode 2, of
// the size and palette a DeviceInfo has by default.
inline DeviceInfo MemoryDeviceInfo() { return DeviceInfo{.device = 9, .mode = 2}; }

class MemoryDevice : public Device {
 public:
  explicit MemoryDevice(const DeviceInfo& info) : info_(info) {}
  const DeviceInfo& Info() const override { return info_; }
  void EnterGraphics() override {}
  void LeaveGraphics() override {}
  void Present(const Framebuffer&, const TextLayer&) override {}

 private:
  DeviceInfo info_;
};

// Opens a memory device that offers `info`, whatever device and mode
// InitGraph asks for.
DeviceOpener MemoryDeviceOpener(const DeviceInfo& info);

}  // namespace cirvel::graphics::core
