/*
 * Presents frames by copying them into memory, and gives each opened device a token that the
 * opener watches weakly to learn whether the device still lives.
 */
#include "memory_device.h"

namespace cirvel::graph {

void MemoryDevice::Present(const Framebuffer& pixels, const TextLayer&) {
  shown_ = pixels;
  ++presentations_;
}

namespace {

// Keeps the device's lifetime observable without owning it.
class TrackedMemoryDevice : public MemoryDevice {
 public:
  TrackedMemoryDevice(const DeviceInfo& info, std::shared_ptr<int> token)
      : MemoryDevice(info), token_(std::move(token)) {}

 private:
  std::shared_ptr<int> token_;
};

}  // namespace

DeviceOpener MemoryDevices::Opener() {
  return [this](std::int16_t& device, std::int16_t& mode) -> std::unique_ptr<Device> {
    // Noted before device and mode are overwritten, so failed openings count too.
    requests_.emplace_back(device, mode);
    if (settings_.failures > 0) {
      --settings_.failures;
      device = NotDetected;
      return nullptr;
    }
    const DeviceInfo& info = settings_.info;
    auto token = std::make_shared<int>(0);
    // Expires when the device is destroyed, which turns Current() to null.
    alive_ = token;
    auto opened = std::make_unique<TrackedMemoryDevice>(info, token);
    current_ = opened.get();
    device = info.device;
    mode = info.mode;
    return opened;
  };
}

}  // namespace cirvel::graph
